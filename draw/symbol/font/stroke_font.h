#pragma once

#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace kib {

/// A move of the pen, in font units from the character's origin on the baseline; y grows upwards.
struct PenStep {
    qint8 x = 0;
    qint8 y = 0;
    bool draws = false;
};

struct Glyph {
    int width = 0;
    /// The next character starts where the last step ends.
    std::vector<PenStep> steps;
};

/// The content of a stroked-font file (*.CHR, *.LVF, *.KVF): letters, or the pictures of map symbols.
class StrokeFont {
public:
    /// Takes any bytes. Glyphs that lead outside them are left out, and the font is then damaged.
    explicit StrokeFont(QByteArrayView file);

    /// Reads the file, or shares what was read before. Null when it cannot be opened.
    static std::shared_ptr<const StrokeFont> Load(const QString& path);

    /// Null for a character that the font lacks.
    const Glyph* Find(quint8 code) const { return glyphs_[code] ? &*glyphs_[code] : nullptr; }

    /// The height of capitals in font units.
    int Height() const { return height_; }
    bool IsDamaged() const { return damaged_; }
    /// Symbol fonts must begin with it; text fonts need not.
    bool HasSignature() const { return hasSignature_; }

private:
    std::array<std::optional<Glyph>, 256> glyphs_;
    int height_ = 0;
    bool damaged_ = false;
    bool hasSignature_ = false;
};

} // namespace kib

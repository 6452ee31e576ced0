/*
 * Takes the editor's font sets from making to saving and opening again. Most tests make a set from
 * the parameters of Sada, replace characters with ZapisZnak, save with UlozSadu into a temporary
 * folder, then look at the raw bytes or open the file with NovyFont; two hand it to the map's
 * drawing code. A set on disk is a 128-byte header and the body held in PFont, and a symbol set
 * (tsZnacky) has a file of descriptions beside it. The tests of saving expect the old pair or the
 * new one, not a mixture.
 */
#include "symboleditor/sets/font.h"

#include "draw/symbol/font/stroke_font.h"
#include "draw/symbol/point/point_symbols.h"
#include "draw/symbol/settings.h"
#include "platform/core/scoped_value.h"
#include "tests/support/test_devices.h"
#include "tests/support/test_support.h"
#include "symboleditor/host/files.h"
#include "symboleditor/windows/events.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

namespace kib::zvonkar {
namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike to
// the caller.
QByteArray Read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the whole content, so one path can serve for longer and shorter cases in turn. A failed
// ASSERT_TRUE leaves just this helper: the test is marked as failed but goes on.
void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Overrides four fields of the parameters that NovaSadaR gives; the height and the rest stay as
// they come from there.
TSadaR Sada(int prvni, int posledni, quint8 typ = tsFont, quint8 kod = kpIBM)
{
    TSadaR sada = NovaSadaR();
    sada.PrvniZnak = prvni;
    sada.PosledniZnak = posledni;
    sada.TypSady = typ;
    sada.KodPisma = kod;
    return sada;
}

// The width is not turned into a point: a caller that wants the closing move to the width gives it
// as the last point, as in {false, 20, 0} for width 20.
TZnak Znak(quint8 sirka, std::vector<TBod> body)
{
    TZnak znak;
    znak.Sirka = sirka;
    znak.Body = std::move(body);
    return znak;
}

/// A pipe under a file's name, with a writer waiting to give it the bytes: a reader that opens it gets them.
/// At the end the pipe is opened here, so that a writer that nobody read from is let go.
class FedPipe {
public:
    FedPipe(const QString& path, QByteArray bytes) : path_(QFile::encodeName(path))
    {
        if (mkfifo(path_.constData(), 0644) != 0)
            ADD_FAILURE() << "no pipe " << path_.constData();
        // Opening a pipe for writing blocks until a reader opens it, so it has to happen in
        // another thread than the test's. The bytes are captured by copy and outlive the
        // constructor's argument.
        writer_ = std::thread([this, bytes] {
            const int handle = open(path_.constData(), O_WRONLY);
            if (handle >= 0) {
                (void)!write(handle, bytes.constData(), size_t(bytes.size()));
                close(handle);
            }
        });
    }
    ~FedPipe()
    {
        // With O_NONBLOCK the reading end opens at once, writer or not, and this wakes a writer
        // still waiting in its own open. The handle is closed only after the join: were the
        // reading end gone earlier, the write would raise SIGPIPE and end the test program.
        const int handle = open(path_.constData(), O_RDONLY | O_NONBLOCK);
        writer_.join();
        if (handle >= 0)
            close(handle);
    }

private:
    // The writer thread reads this through the object, so it must stay unchanged until the join.
    QByteArray path_;
    std::thread writer_;
};

TEST(Sets, ANewFontIsTheHeaderAndTheBodyOfItsParameters)
{
    TFont font;
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(65, 66)));
    QTemporaryDir folder;
    const std::string name = ProgramPath(folder.filePath("NOVA.UVF"));
    // UlozSadu answers with the message to show, and with an empty string when the save succeeded.
    ASSERT_EQ(font.UlozSadu(name, false), "");
    const QByteArray file = Read(folder.filePath("NOVA.UVF"));
    // 128 bytes of header and 30 of body. The header is compared in three pieces that leave no
    // gap: 0-4, 5-37 and 38-127.
    ASSERT_EQ(file.size(), 158);
    EXPECT_EQ(file.left(5), QByteArray("PK\x08\x08*", 5));
    // The text has 33 characters and takes 33 bytes, so after Kam an accented letter is one byte
    // long.
    EXPECT_EQ(file.mid(5, 33).toStdString(), Kam("Uživatelská znaková sada\r\nKavoN\r\n"));
    EXPECT_EQ(file.mid(38, 90), QByteArray(90, '\0')); // zeros, Info 0, reserved 0
    const QByteArray body = file.mid(128);
    // The literal is split before A because A is a hexadecimal digit and would be read as part of
    // the \x00 escape. The length is given since the bytes hold zeros, at which a constructor
    // without it would stop.
    const QByteArray expected("+\x02\x00\x00" "A\x16\x00\x00" "\x32\x00\x00\x00" "\x00\x00\x00\x00"
                              "\x00\x00\x04\x00" "\x1e\x1e" "\x9e\x00\x00\x00" "\x9e\x00\x00\x00", 30);
    EXPECT_EQ(body, expected);

    // A new set of 1-254 is the size that its parameters give.
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(1, 254)));
    // The strokes begin after 16 fixed bytes and 3 bytes of tables for each character: 16 + 254 ·
    // 3 = 778. An empty character has 4 bytes of strokes, so the whole is 778 + 254 · 4 = 1794.
    // For the two characters above the same sums give 22 and 30.
    EXPECT_EQ(font.Vektory(), 778);
    EXPECT_EQ(font.DelkaFontu(), 1794);
}

// A set that the editor wrote, named in the map's font list, gives the map its symbols: font 4, code 65 is
// symbol 4065, drawn through the editor's points.
TEST(Sets, TheMapDrawsTheSymbolsOfASetInItsFontList)
{
    TFont font;
    TSadaR sada = Sada(65, 66, tsZnacky);
    // The font list below names 40 as well, and the strokes come out at the size they have in the
    // set.
    sada.Vyska = 40;
    ASSERT_TRUE(font.VytvorNovouSadu(sada));
    TZnak znak = Znak(20, {{false, -10, 0}, {true, 10, 0}, {true, 10, 20}, {false, 20, 0}});
    ASSERT_TRUE(font.ZapisZnak(65, znak));
    QTemporaryDir folder;
    ASSERT_EQ(font.UlozSadu(ProgramPath(folder.filePath("NOVA.ZVF")), false), "");
    Write(folder.filePath("Fonty.txt"), "4 NOVA.ZVF d 40 1\n");

    const ScopedValue<QString> library(PathOfLibraries, folder.path());
    const auto symbols = New<TKavoNSymbols>(folder.filePath("Fonty.txt"));
    const auto device = New<test::TestDevice>();
    symbols->SetDevice(device);
    symbols->PaintSymbol(30, 40, 0, clRed, 4065);
    // Four points give two segments, for only a point with Spoj true draws. About the place (30,
    // 40) the point (-10, 0) becomes (20, 40), (10, 0) becomes (40, 40) and (10, 20) becomes (40,
    // 60).
    ASSERT_EQ(device->segments.size(), 2u);
    const auto near = [](TDoubleCoord a, TDoubleCoord b) { return std::hypot(a.X - b.X, a.Y - b.Y) < 1e-6; };
    EXPECT_TRUE(near(device->segments[0].first, {20, 40}) && near(device->segments[0].second, {40, 40}));
    EXPECT_TRUE(near(device->segments[1].second, {40, 60}));
    device->segments.clear();
    symbols->PaintSymbol(30, 40, 0, clRed, 4066);
    EXPECT_TRUE(device->segments.empty()) << "a character that the editor left empty draws nothing";
}

TEST(Sets, WhatTheEditorWritesTheMapDrawsWithTheSameSteps)
{
    TFont font;
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(60, 70, tsZnacky)));
    // -64 and 63 are the ends of what seven bits with a sign can hold, which is the room a
    // coordinate has beside the flag bit in its byte.
    TZnak znak = Znak(20, {{false, 1, 1}, {true, -64, 63}, {true, 10, -5}, {false, 20, 0}});
    znak.Popis.Jmeno = "strom";
    ASSERT_TRUE(font.ZapisZnak(65, znak));
    TZnak druhy = Znak(63, {{false, 0, 0}, {true, 5, 5}, {false, 63, 0}});
    ASSERT_TRUE(font.ZapisZnak(66, druhy));

    QTemporaryDir folder;
    const std::string name = ProgramPath(folder.filePath("BODY.ZVF"));
    ASSERT_EQ(font.UlozSadu(name, false), "");
    // One record of 28 bytes for each of the 11 codes from 60 to 70, named or not.
    EXPECT_EQ(Read(folder.filePath("BODY.ZPS")).size(), 11 * 28);

    const StrokeFont map(Read(folder.filePath("BODY.ZVF")));
    ASSERT_FALSE(map.IsDamaged());
    EXPECT_TRUE(map.HasSignature());
    // Goes through the untouched characters too: those must be found by the map and have the same
    // steps as the editor's copy.
    for (int kod = 60; kod <= 70; ++kod) {
        const std::unique_ptr<TZnak> copy = font.VratKopiiZnaku(kod);
        const Glyph* glyph = map.Find(static_cast<quint8>(kod));
        ASSERT_NE(glyph, nullptr) << kod;
        EXPECT_EQ(glyph->width, copy->Sirka);
        ASSERT_EQ(glyph->steps.size(), copy->Body.size()) << kod;
        for (size_t i = 0; i < copy->Body.size(); ++i) {
            EXPECT_EQ(glyph->steps[i].x, copy->Body[i].x);
            EXPECT_EQ(glyph->steps[i].y, copy->Body[i].y);
            EXPECT_EQ(glyph->steps[i].draws, copy->Body[i].Spoj);
        }
    }
    // Width 63, the most the editor admits, still ends the final move forwards.
    EXPECT_EQ(map.Find(66)->steps.back().x, 63);

    TFont again;
    ASSERT_TRUE(again.NovyFont(name));
    EXPECT_EQ(again.Chyba, vfOK);
    // The body comes back byte for byte, so opening and saving without an edit does not change a
    // set.
    EXPECT_EQ(again.PFont, font.PFont);
    ASSERT_TRUE(again.PopisyZnacek);
    EXPECT_EQ(again.VratKopiiZnaku(65)->Popis.Jmeno, "strom");
    EXPECT_EQ(again.PopisyZnacek->Polozky().front().Jmeno, "strom"); // named ones first
}

TEST(Sets, WritingBackMergesMovesAndShiftsLaterCharacters)
{
    TFont font;
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(1, 3)));
    // Offsets are two-byte words, so fiAdresy + 2 is the entry of the second character and
    // fiAdresy + 4 that of the third.
    const int druhy = font.Slovo(fiAdresy + 2);
    const int treti = font.Slovo(fiAdresy + 4);
    TZnak znak = Znak(4, {{false, 1, 1}, {true, 2, 2}, {false, 5, 5}, {false, 6, 6}, {true, 7, 7}, {false, 3, 3},
                          {false, 4, 0}});
    // The call also tidies the character it measures: of moves in a row it keeps the last, so (5,
    // 5) gives way to (6, 6) and (3, 3) to (4, 0). Five points of two bytes and two closing bytes
    // make 12.
    EXPECT_EQ(TFont::DelkaNovehoZnaku(znak), 12);
    EXPECT_EQ(znak.Body, (std::vector<TBod>{{false, 1, 1}, {true, 2, 2}, {false, 6, 6}, {true, 7, 7}, {false, 4, 0}}));
    const int delka = font.DelkaFontu();
    ASSERT_TRUE(font.ZapisZnak(2, znak));
    // The character grows from the 4 bytes of an empty one to 12. Its own offset stays, and the
    // offset behind it must move by the same 8 or the third character would be read from the
    // middle of the second.
    EXPECT_EQ(font.DelkaFontu(), delka + 8);
    EXPECT_EQ(font.Slovo(fiAdresy + 2), druhy);
    EXPECT_EQ(font.Slovo(fiAdresy + 4), treti + 8);
    EXPECT_EQ(font.DelkaZnaku(2), 12);
    // ZacatekZnaku counts from 0, so 1 means code 2 here, while DelkaZnaku takes the code. In each
    // point the x byte carries 0x80, and the y byte carries it when the point draws: the move to
    // (1, 1) is 81 01, the stroke to (2, 2) is 82 82. Two zero bytes close the character.
    EXPECT_EQ(font.PFont.substr(font.ZacatekZnaku(1), 12), std::string("\x81\x01\x82\x82\x86\x06\x87\x87\x84\x00\x00\x00", 12));

    // The first point stays even when a move follows it.
    TZnak dvaPosuny = Znak(4, {{false, 1, 1}, {false, 2, 2}, {false, 4, 0}});
    // (2, 2) is merged into (4, 0) but (1, 1) is kept: two points and the closing bytes, 2 · 2 + 2
    // = 6.
    EXPECT_EQ(TFont::DelkaNovehoZnaku(dvaPosuny), 6);

    EXPECT_FALSE(font.JeVRozmeziSady(0));
    EXPECT_TRUE(font.JeVRozmeziSady(3));
    EXPECT_FALSE(font.JeVRozmeziSady(4));
}

TEST(Sets, AnEditThatWouldPassTheBodyLimitIsRefused)
{
    TFont font;
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(1, 255)));
    // With its closing move such a character has 201 points and takes 201 · 2 + 2 = 404 bytes. 255
    // of them would need more than 100000, far beyond what two-byte offsets can reach, so a
    // refusal must come before the codes run out.
    std::vector<TBod> body(200, TBod{true, 3, 3});
    body.push_back({false, 30, 0});
    int kod = 1;
    while (kod <= 255) {
        TZnak znak = Znak(30, body);
        // Leaves kod at the refused character, whose length is looked at below.
        if (!font.ZapisZnak(kod, znak))
            break;
        ++kod;
    }
    EXPECT_LT(kod, 255);
    EXPECT_LE(font.DelkaFontu(), kMaxDelkaFontu);
    // The refusal must come before the body is touched: a half-made edit would leave offsets that
    // no longer fit the strokes.
    EXPECT_TRUE(JeTeloPlatne(font.PFont));
    EXPECT_EQ(font.DelkaZnaku(kod), 4); // the refused character is as it was
}

TEST(Sets, DamagedFilesAreNotOpened)
{
    TFont good;
    ASSERT_TRUE(good.VytvorNovouSadu(Sada(65, 70)));
    QTemporaryDir folder;
    const QString path = folder.filePath("SADA.UVF");
    ASSERT_EQ(good.UlozSadu(ProgramPath(path), false), "");
    const QByteArray file = Read(path);

    // Each case differs from a good file in one place, so the refusal can have no other cause.
    // Positions in the body are given as 128 plus the field, to step over the header.
    const auto changed = [&](int at, char value) {
        QByteArray bytes = file;
        bytes[at] = value;
        return bytes;
    };
    // The body of these six characters is 16 + 6 · 3 + 6 · 4 = 58 bytes long. 0x40 in the high
    // byte of an offset points beyond 16000, 0xF0 puts the strokes at 240 or later, and a first
    // code of 251 would make the last one 256.
    const std::vector<std::pair<const char*, QByteArray>> cases{
        {"127 bytes", file.left(127)},
        {"cut in the strokes", file.left(file.size() - 1)},
        {"wrong mark", changed(2, 0x07)},
        {"height 0", changed(128 + fiVyskaZnaku, 0)},
        {"no characters", changed(128 + fiPocetZnaku, 0)},
        {"codes past 255", changed(128 + fiPrvniZnak, char(251))},
        {"offset outside", changed(128 + fiAdresy + 1, 0x40)},
        {"strokes outside", changed(128 + fiVektory, char(0xF0))},
        {"body over 65535", file + QByteArray(kMaxDelkaFontu, '\0')},
    };
    TFont font;
    for (const auto& [what, bytes] : cases) {
        Write(path, bytes);
        // A good set is loaded before each case, so that the checks on OuKej and PFont show a
        // failed opening dropping the set that was there, not just leaving an empty font empty.
        ASSERT_TRUE(font.VytvorNovouSadu(Sada(1, 2)));
        EXPECT_FALSE(font.NovyFont(ProgramPath(path))) << what;
        EXPECT_EQ(font.Chyba, vfFormat) << what;
        EXPECT_FALSE(font.OuKej) << what;
        EXPECT_TRUE(font.PFont.empty()) << what;
        EXPECT_EQ(Read(path), bytes) << what;
    }
    EXPECT_FALSE(font.NovyFont(ProgramPath(folder.filePath("NENI.UVF"))));
    // A missing file has an error of its own, apart from the one for a file that opens but is
    // damaged.
    EXPECT_EQ(font.Chyba, vfNelzeOtevrit);
    // Opening a pipe waits for ever when nobody writes into it; here a writer would give it a whole set.
    {
        const FedPipe pipe(folder.filePath("ROURA.UVF"), file);
        // The bytes waiting in the pipe are those of a good set, so the refusal can come only from
        // the kind of file.
        EXPECT_FALSE(font.NovyFont(ProgramPath(folder.filePath("ROURA.UVF"))));
        EXPECT_EQ(font.Chyba, vfFormat);
    }

    // A reserved byte of another tool is no reason to refuse, nor a set that ends at code 255.
    Write(path, changed(128 + 2, 7));
    EXPECT_TRUE(font.NovyFont(ProgramPath(path)));
    // Six characters from 250 end at 250 + 6 - 1 = 255, the last code allowed; 251 was refused
    // above.
    Write(path, changed(128 + fiPrvniZnak, char(250)));
    EXPECT_TRUE(font.NovyFont(ProgramPath(path)));
    EXPECT_EQ(font.PosledniZnak(), 255);
}

TEST(Sets, DescriptionsKeepTheirOrderAndAMissingFileLeavesNone)
{
    TPopisyZnacek popisy;
    TPopisZnacky a = NovyPopisZnacky(5);
    a.Jmeno = "B";
    TPopisZnacky b = NovyPopisZnacky(3);
    b.Jmeno = "A";
    EXPECT_TRUE(popisy.Insert(NovyPopisZnacky(1)));
    EXPECT_TRUE(popisy.Insert(a));
    EXPECT_TRUE(popisy.Insert(b));
    // The same description a second time is refused and adds nothing, as the three codes below
    // show.
    EXPECT_FALSE(popisy.Insert(b));
    std::vector<int> codes;
    for (const TPopisZnacky& p : popisy.Polozky())
        codes.push_back(p.Kod);
    // Named descriptions come first and by name, not by code: A is 3, B is 5. The one left without
    // a name of its own, 1, comes last although it was inserted first.
    EXPECT_EQ(codes, (std::vector<int>{3, 5, 1}));

    // A name above 20 is cut, a trailing part-record left.
    TPopisZnacky dlouhy = NovyPopisZnacky(9);
    dlouhy.Jmeno = std::string(25, 'x');
    std::string obsah(dlouhy.Zaznam().data(), kDelkaPopisu);
    // Byte 1 of a record is the length of the name. Setting it to 25 makes the record claim more
    // than the 20 characters a name may have, and the reader has to cut it by itself.
    obsah[1] = 25;
    obsah += "zbytek";
    TPopisyZnacek nactene;
    ASSERT_TRUE(nactene.ZObsahu(obsah));
    ASSERT_EQ(nactene.Polozky().size(), 1u);
    EXPECT_EQ(nactene.Polozky()[0].Jmeno, std::string(20, 'x'));
    // Content without a single record counts as a failure, not as an empty list.
    EXPECT_FALSE(TPopisyZnacek().ZObsahu(""));

    TFont font;
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(1, 4, tsZnacky)));
    QTemporaryDir folder;
    const std::string name = ProgramPath(folder.filePath("S.ZVF"));
    ASSERT_EQ(font.UlozSadu(name, false), "");
    const QByteArray descriptions = Read(folder.filePath("S.ZPS"));
    for (const QByteArray& zps : {QByteArray("short"), QByteArray()}) {
        Write(folder.filePath("S.ZPS"), zps);
        // The set opens although its descriptions do not: the result is true and the loss shows
        // only in Chyba and in the empty PopisyZnacek, so a caller has to look at more than the
        // result.
        ASSERT_TRUE(font.NovyFont(name));
        EXPECT_EQ(font.Chyba, vfBezPopisu);
        EXPECT_FALSE(font.PopisyZnacek);
    }
    // Nor are they read from a pipe, whatever would be written into it.
    ASSERT_TRUE(QFile::remove(folder.filePath("S.ZPS")));
    // The old file had to go first, since mkfifo fails on a name that exists. The pipe offers the
    // good descriptions saved above, so their content cannot be why they are left out.
    const FedPipe pipe(folder.filePath("S.ZPS"), descriptions);
    ASSERT_TRUE(font.NovyFont(name));
    EXPECT_EQ(font.Chyba, vfBezPopisu);
    EXPECT_FALSE(font.PopisyZnacek);
}

TEST(Sets, SavingKeepsBackupsAndAFailureLeavesTheFilesAsTheyWere)
{
    TFont font;
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(1, 4, tsZnacky)));
    QTemporaryDir folder;
    const std::string name = ProgramPath(folder.filePath("S.ZVF"));
    ASSERT_EQ(font.UlozSadu(name, false), "");
    const QByteArray before = Read(folder.filePath("S.ZVF"));
    const QByteArray zpsBefore = Read(folder.filePath("S.ZPS"));

    TZnak znak = Znak(10, {{true, 1, 1}, {false, 10, 0}});
    ASSERT_TRUE(font.ZapisZnak(2, znak));
    // The second argument asks for backups: the old set goes to .BAK and its descriptions to .ZP~.
    // The earlier save passed false and had nothing to keep.
    ASSERT_EQ(font.UlozSadu(name, true), "");
    EXPECT_EQ(Read(folder.filePath("S.BAK")), before);
    EXPECT_EQ(Read(folder.filePath("S.ZP~")), zpsBefore);
    EXPECT_NE(Read(folder.filePath("S.ZVF")), before);

    // A full disk: a message, and the set, its descriptions and both backups as they were.
    const auto files = [&] {
        QList<QByteArray> contents;
        for (const char* file : {"S.ZVF", "S.ZPS", "S.BAK", "S.ZP~"})
            contents << Read(folder.filePath(file));
        return contents;
    };
    const QList<QByteArray> kept = files();
    // The set in memory must differ from the one on disk, or a file written in spite of the
    // failure would pass unnoticed.
    ASSERT_TRUE(font.ZapisZnak(4, znak));
    {
        const test::FullDisk full;
        EXPECT_EQ(font.UlozSadu(name, true), Kam("\x03Sadu nelze uložit:\r\x03soubor nelze zapsat."));
    }
    EXPECT_EQ(files(), kept);

    // A description file that cannot be written: a message, and neither file changed.
    const QByteArray written = Read(folder.filePath("S.ZVF"));
    ASSERT_TRUE(QFile::remove(folder.filePath("S.ZPS")));
    // A folder in the place of the file stops the write whatever rights the test runs with, which
    // a read-only file would not do for root.
    ASSERT_TRUE(QDir(folder.path()).mkdir("S.ZPS"));
    ASSERT_TRUE(font.ZapisZnak(3, znak));
    EXPECT_NE(font.UlozSadu(name, false), "");
    // The descriptions fail, yet it is the set that must be unchanged: a new set beside old
    // descriptions would be a false pair.
    EXPECT_EQ(Read(folder.filePath("S.ZVF")), written);
    EXPECT_NE(font.UlozSadu(ProgramPath(folder.filePath("NENI/S.ZVF")), false), "");
}

TEST(Sets, ASaveEndedBetweenItsTwoFilesOpensAsOnePairAndTheNextSaveStartsAfresh)
{
    // Two saves of one symbol set, the second with symbol 2 wider and named.
    TFont font;
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(1, 4, tsZnacky)));
    QTemporaryDir folder;
    const QString set = folder.filePath("S.ZVF"), descriptions = folder.filePath("S.ZPS");
    const std::string name = ProgramPath(set);
    ASSERT_EQ(font.UlozSadu(name, false), "");
    const QByteArray oldSet = Read(set), oldDescriptions = Read(descriptions);
    TZnak znak = Znak(10, {{true, 1, 1}, {false, 10, 0}});
    znak.Popis = NovyPopisZnacky(2);
    znak.Popis.Jmeno = "kus";
    ASSERT_TRUE(font.ZapisZnak(2, znak));
    ASSERT_EQ(font.UlozSadu(name, false), "");
    const QByteArray newSet = Read(set), newDescriptions = Read(descriptions);
    ASSERT_NE(oldSet, newSet);
    ASSERT_NE(oldDescriptions, newDescriptions);
    // In the order in which entryList gives the names, as the lists are compared whole.
    const QStringList pair{"S.ZPS", "S.ZVF"};

    // A safe write that ended between its last two steps left its file under a name of its own (`aside`): the
    // save never got to the pair's moves, the old pair opens, and the files aside go with the opening.
    struct Ended {
        // The first two arrays lie under the final names, the waiting ones under the same names
        // with .kib-new added. An empty waiting array means that there is no such file.
        const char* when;
        QByteArray set, descriptions, waitingSet, waitingDescriptions;
        bool opensNew;
        QStringList aside = {};
    };
    // A save writes the descriptions aside, then the set, then moves the descriptions into place
    // and the set last. A complete S.ZVF.kib-new is therefore the sign that both new files exist:
    // where it waits, the opening finishes the moves and gives the new pair; where it does not,
    // waiting descriptions are thrown away and the old pair stays.
    for (const Ended& ended : {
             Ended{"with the descriptions written aside", oldSet, oldDescriptions, {}, newDescriptions, false},
             Ended{"with both written aside", oldSet, oldDescriptions, newSet, newDescriptions, true},
             Ended{"with the descriptions moved into place", oldSet, newDescriptions, newSet, {}, true},
             Ended{"as the set was written aside", oldSet, oldDescriptions, {}, newDescriptions, false,
                   {"S.ZVF.kib-new.~kib-y7cMhi"}},
             Ended{"as the descriptions were written aside, after a backup", oldSet, oldDescriptions, {}, {}, false,
                   {"S.ZPS.kib-new.~kib-aB3dE9", "S.BAK.~kib-Qw3rT5", "S.ZVF.~kib-Zx9Cv8"}},
         }) {
        SCOPED_TRACE(ended.when);
        // Starts from an empty folder, so that files of the round before cannot take part in this
        // one.
        for (const QString& file : QDir(folder.path()).entryList(QDir::Files))
            ASSERT_TRUE(QFile::remove(folder.filePath(file)));
        Write(set, ended.set);
        Write(descriptions, ended.descriptions);
        if (!ended.waitingSet.isEmpty())
            Write(set + ".kib-new", ended.waitingSet);
        if (!ended.waitingDescriptions.isEmpty())
            Write(descriptions + ".kib-new", ended.waitingDescriptions);
        // The bytes do not matter here, not even for the names of descriptions: such files are to
        // be removed, not read.
        for (const QString& aside : ended.aside)
            Write(folder.filePath(aside), newSet);
        TFont opened;
        ASSERT_TRUE(opened.NovyFont(name));
        EXPECT_EQ(Read(set), ended.opensNew ? newSet : oldSet);
        EXPECT_EQ(Read(descriptions), ended.opensNew ? newDescriptions : oldDescriptions)
            << "the set opens with descriptions of another save";
        // Besides the right contents, nothing else may remain: neither a .kib-new file nor one
        // written aside.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).join(' ').toStdString(), pair.join(' ').toStdString());
        ASSERT_TRUE(opened.PopisyZnacek);
        EXPECT_EQ(opened.PopisyZnacek->PopisPro(2)->Jmeno, ended.opensNew ? "kus" : NovyPopisZnacky(2).Jmeno);
    }

    // A save does not take up what an ended one left waiting: its own pair goes into place, and nothing waits.
    // Each file keeps its access rights.
    Write(set, oldSet);
    Write(descriptions, oldDescriptions);
    // Waiting in this place, the old set would be moved over the final name by an opening. If the
    // save took it up in the same way, the set read below would be the old one.
    Write(set + ".kib-new", oldSet);
    const auto setRights = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    const auto descriptionRights = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    ASSERT_TRUE(QFile::setPermissions(set, setRights));
    ASSERT_TRUE(QFile::setPermissions(set + ".kib-new", setRights));
    ASSERT_TRUE(QFile::setPermissions(descriptions, descriptionRights));
    ASSERT_EQ(font.UlozSadu(name, false), "");
    EXPECT_EQ(Read(set), newSet);
    EXPECT_EQ(Read(descriptions), newDescriptions);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), pair);
    // 0x7077 keeps the owner, group and other bits. The bits 0x0700 are left out because Qt sets
    // them for the user who runs the test, so they are not part of the rights given above.
    EXPECT_EQ(QFile::permissions(set) & 0x7077, setRights);
    EXPECT_EQ(QFile::permissions(descriptions) & 0x7077, descriptionRights);
}

/// A set that came from Windows, where names are caseless, is named in the editor in capitals and lies on disk in
/// small letters, its descriptions too: it opens with them, and a save over it keeps both old files as backups
/// and writes no second set beside it.
TEST(Sets, ASetIsFoundByItsNameInAnyLetterCase)
{
    TFont font;
    ASSERT_TRUE(font.VytvorNovouSadu(Sada(1, 4, tsZnacky)));
    QTemporaryDir folder;
    ASSERT_EQ(font.UlozSadu(ProgramPath(folder.filePath("body.zvf")), false), "");
    // The save gave the descriptions an extension in capitals, so the file is renamed to have both
    // names in small letters, as in a set from elsewhere.
    ASSERT_TRUE(QFile::rename(folder.filePath("body.ZPS"), folder.filePath("body.zps")));
    const QByteArray set = Read(folder.filePath("body.zvf"));
    const QByteArray descriptions = Read(folder.filePath("body.zps"));

    const std::string name = ProgramPath(folder.filePath("BODY.ZVF"));
    TFont opened;
    ASSERT_TRUE(opened.NovyFont(name));
    EXPECT_EQ(opened.Chyba, vfOK);
    EXPECT_TRUE(opened.PopisyZnacek.has_value());

    TZnak znak = Znak(10, {{true, 1, 1}, {false, 10, 0}});
    ASSERT_TRUE(opened.ZapisZnak(2, znak));
    ASSERT_EQ(opened.UlozSadu(name, true), "");
    // The backups are spelt after the name that was passed in, while the set and its descriptions
    // keep the spelling they have on disk.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"BODY.BAK", "BODY.ZP~", "body.zps", "body.zvf"}));
    EXPECT_EQ(Read(folder.filePath("BODY.BAK")), set);
    EXPECT_EQ(Read(folder.filePath("BODY.ZP~")), descriptions);
    EXPECT_NE(Read(folder.filePath("body.zvf")), set);
}

TEST(Sets, ABackupThatCannotBeWrittenKeepsTheOlderOne)
{
    TFont small;
    ASSERT_TRUE(small.VytvorNovouSadu(Sada(65, 66)));
    TFont big;
    ASSERT_TRUE(big.VytvorNovouSadu(Sada(65, 66)));
    // Strokes and moves alternate, so there are no two moves in a row to merge and the set is
    // clearly bigger than the small one.
    std::vector<TBod> body;
    for (qint8 i = 0; i < 100; ++i)
        body.push_back({i % 2 == 0, i, i});
    TZnak znak = Znak(10, body);
    ASSERT_TRUE(big.ZapisZnak(65, znak));

    QTemporaryDir folder;
    const std::string name = ProgramPath(folder.filePath("S.UVF"));
    ASSERT_EQ(small.UlozSadu(name, false), "");
    const QByteArray smallFile = Read(folder.filePath("S.UVF"));
    ASSERT_EQ(big.UlozSadu(name, true), "");
    const QByteArray bigFile = Read(folder.filePath("S.UVF"));
    ASSERT_EQ(Read(folder.filePath("S.BAK")), smallFile);

    // The new set fits on the disk, the copy of the bigger one it replaces does not.
    {
        // The mean of the two sizes has room for the small file but not for the big one, whatever
        // their exact lengths.
        const test::FullDisk fullDisk((smallFile.size() + bigFile.size()) / 2);
        EXPECT_NE(small.UlozSadu(name, true), "");
    }
    EXPECT_EQ(Read(folder.filePath("S.BAK")), smallFile);
    EXPECT_EQ(Read(folder.filePath("S.UVF")), bigFile);
    // The set and the older backup only: the copy that was begun must not be left behind.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
} // namespace kib::zvonkar

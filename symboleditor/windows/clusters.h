#pragma once

#include "symboleditor/host/screen.h"
#include "symboleditor/windows/dialog.h"
#include "symboleditor/windows/scrolling.h"

#include <string>
#include <vector>

namespace kib::zvonkar {

/// The pictures of cluster items, 13 x 13 on the grey face.
extern const Screen::Image RadioB0;
extern const Screen::Image RadioB1;
extern const Screen::Image Check0;
extern const Screen::Image Check1;

/// A column of items with hot keys, one marked or several; rows of 16 pixels below a free first row.
class TCluster : public TMalyVyrez {
public:
    TCluster(const TRect& bounds, TSItem* aStrings, const Screen::Image* ico0, const Screen::Image* ico1);

    qint32 Value = 0;
    qint16 Sel = 0;
    quint32 EnableMask = 0xFFFFFFFF;
    const Screen::Image* Icon0;
    const Screen::Image* Icon1;
    std::vector<std::string> Strings;
    std::vector<char> Zkratky;

    int DataSize() override { return 2; }
    void GetData(void* rec) override;
    quint16 GetHelpCtx() override;
    void NastavStatus(quint16 stat, bool rozh) override;
    void ObsluhaUdalosti() override;
    void SetData(const void* rec) override;
    void Prekresli() override;
    virtual const RBarva& GetPalette() { return *Barva; }
    virtual bool Mark(int item) = 0;
    virtual int MultiMark(int item) { return Mark(item) ? 1 : 0; }
    virtual void Press(int item) = 0;
    virtual void MovedTo(int) {}

    bool ButtonState(int item) const;
    void DrawMultiBox();
    void KresliButtony();
    void KresliPolozky();
    void KresliRamecek();
    int FindSel(TPoint p) const;

private:
    int Count() const { return static_cast<int>(Strings.size()); }
    bool StepTo(int& s, quint16 key) const;
};

class TRadioButtons : public TCluster {
public:
    TRadioButtons(const TRect& bounds, TSItem* aStrings);
    bool Mark(int item) override { return Value == item; }
    void Press(int item) override { Value = item; }
    void MovedTo(int item) override { Value = item; }
    void SetData(const void* rec) override;
};

class TCheckBoxes : public TCluster {
public:
    TCheckBoxes(const TRect& bounds, TSItem* aStrings);
    bool Mark(int item) override { return Value & (qint32{1} << (item % 32)); }
    void Press(int item) override { Value ^= qint32{1} << (item % 32); }
};

/// The items of a list box; the derived lists know what they hold.
class TCollection {
public:
    virtual ~TCollection();
    virtual int Count() const = 0;
};

/// Texts in order.
class TStringCollection : public TCollection {
public:
    std::vector<std::string> Items;
    int Count() const override { return static_cast<int>(Items.size()); }
};

/// A list viewer over a collection, which it owns.
class TListBox : public TProhlizecSeznamu {
public:
    /// The data record: the list, then the focused item.
    struct Record {
        TCollection* List;
        qint32 Focused;
    };

    TListBox(const TRect& bounds, TRolovatko* aScrollBar);
    ~TListBox() override;

    TCollection* List = nullptr;

    int DataSize() override { return sizeof(Record); }
    void GetData(void* rec) override;
    void SetData(const void* rec) override;
    virtual void NewList(TCollection* aList);
};

} // namespace kib::zvonkar

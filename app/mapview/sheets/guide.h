#pragma once

#include "app/mapview/sheets/user_spaces.h"

namespace kib {

/// The user's own map spaces of a guide.
class TUserMapSpaces : public TRectEntity {
    KIB_CLASS(TUserMapSpaces, TRectEntity)
};

/// The vector drawing of a guide.
class TVectors : public TOwnerEntity {
    KIB_CLASS(TVectors, TOwnerEntity)
};

class TGuidePage_2 : public TSMO_2 {
    KIB_CLASS(TGuidePage_2, TSMO_2)
};

class TGuidePage_5 : public TSMO_5 {
    KIB_CLASS(TGuidePage_5, TSMO_5)

public:
    Owned<TSMO_2> Create_SMO_2() override { return New<TGuidePage_2>(); }
    /// Frees the sheets that are not selected, and the columns left empty.
    void FreeEmptySpaces() override;
    /// The abbreviation, the column and the row, without separators.
    QString GetFileName() const;
};

class TGuidePage_10 : public TSMO_10 {
    KIB_CLASS(TGuidePage_10, TSMO_10)

public:
    Owned<TSMO_5> New_SMO_5() override { return New<TGuidePage_5>(); }
    void FreeEmptySpaces() override;
};

class TGuidePage_25 : public TSMO_25 {
    KIB_CLASS(TGuidePage_25, TSMO_25)

public:
    void FreeEmptySpaces() override;
};

class TGuidePage_50 : public TSMO_50 {
    KIB_CLASS(TGuidePage_50, TSMO_50)

public:
    Owned<TSMO_10> New_SMO_10() override { return New<TGuidePage_10>(); }
    Owned<TSMO_25> New_SMO_25() override { return New<TGuidePage_25>(); }
    void FreeEmptySpaces() override;
};

/// A sheet system that keeps only the sheets of interest: SMO sheets as guide pages that can drop those the
/// user has not selected, with the user's own map spaces, a ZM map space with its base-map sheets, and a
/// vector drawing. The ZM space always comes before the ZM sheets, and they before the drawing.
class TGuide : public TSMO {
    KIB_CLASS(TGuide, TSMO)

public:
    QString GetName() const override { return "Průvodce "; }
    Owned<TSMO_50> New_SMO_50() override { return New<TGuidePage_50>(); }

    /// Made on first read, together with the other parts. Writing frees the one before.
    TVectors* GetVectors();
    void SetVectors(TVectors* vectors);
    TUserMapSpaces* GetUserMapSpaces();
    void SetUserMapSpaces(TUserMapSpaces* spaces);
    TMapsZM* GetZM();
    TZMSpace* GetZMSpace();

    /// The last of the user map spaces that holds the point.
    TUserMapSpace* GetUserMapSpace(double x, double y);
    void AddUserMapSpace(TUserMapSpace* space);
    /// With `all`, each sheet first drops its unselected sheets; then what has become empty goes.
    void FreeEmptySpacesAll(bool all);

    /// Reads the sheet list beside the program.
    void CreateByStandardScript();
    void CreateByRasters() { CreateByStandardScript(); }

    void Loaded() override;

private:
    void EnsureParts();

    Ref<TVectors> FVectors;
    Ref<TUserMapSpaces> FUserMapSpaces;
};

} // namespace kib

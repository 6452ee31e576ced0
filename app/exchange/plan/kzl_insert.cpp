/*
 * Writes the XML of a forest plan together with objects from the map. DoIt takes one of three
 * ways: it copies the source line by line and inserts outlines and blocks, copies it and replaces
 * the KOM and VOD blocks, or, when preparing, writes chosen blocks without a source. For each
 * block a script leaves a layer in WorkEntity, and SaveObjects writes its objects by their DTD
 * definitions. The ways share FLevel for the nesting and FError for fatal trouble, which the loops
 * turn into Stop, giving up the output.
 */
#include "app/exchange/plan/kzl_insert.h"

#include "app/exchange/xml/xml_escaping.h"
#include "app/gis/forest/forest_model.h"
#include "geo/space/area_element.h"
#include "kernel/message_codes.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/code_page.h"
#include "platform/core/paths.h"
#include "platform/core/prompt.h"
#include "platform/core/safe_file.h"

namespace kib {

namespace {

// The sign is dropped and six decimals are written: -650000.25 gives "650000.250000".
// QString::number uses a decimal point whatever the locale.
QString ZDoubleStr(double value)
{
    return QString::number(std::abs(value), 'f', 6);
}

// "12,5" becomes "12.5". The number is taken by value, so the caller's text does not change.
QString Tecka(QString number)
{
    return number.replace(u',', u'.');
}

// Y goes first: X -1043210.5 and Y -650000.25 give "650000.250000$1043210.500000".
QString VertexTag(TDoubleCoord point)
{
    return "<B S=\"" + ZDoubleStr(point.Y) + u'$' + ZDoubleStr(point.X) + "\"/>";
}

// Each name here gives the tool a property, from ImportLHCScript to ImportHOPScript. CheckSetUp
// asks for each of them, so a name added here becomes a script that must be set.
const char* const kScriptBlocks[] = {"LHC", "KOM", "VOD", "VRS", "LS", "REV",
                                     "KAT", "PAR", "SKP", "ZRO", "HOP"};

} // namespace

KIB_PUBLISH(TInsertKZLToXML, "t_ExpLHC_XML")
{
    p.Field("SourceFileName", &Self::FSourceFileName);
    p.Field("ForestModel", &Self::FForestModel);
    p.Field("WorkEntity", &Self::FWorkEntity);
    p.Field("RepairVODKOM", &Self::FRepairVODKOM);
    p.Field("Preparing", &Self::FPreparing);
    p.Field("Pre_LS", &Self::FPre_LS);
    p.Field("Pre_REV", &Self::FPre_REV);
    p.Field("Pre_KAT", &Self::FPre_KAT);
    p.Field("Pre_PAR", &Self::FPre_PAR);
    p.Field("Pre_SKP", &Self::FPre_SKP);
    p.Field("Pre_ZRO", &Self::FPre_ZRO);
    p.Field("Pre_HOP", &Self::FPre_HOP);
    p.Field("ISLH_version", &Self::FISLH_version);
    p.Field("LHC_KOD", &Self::FLHC_KOD);
    p.Field("LHC_NAZ", &Self::FLHC_NAZ);
    p.Field("LHP_OD", &Self::FLHP_OD);
    p.Field("LHP_DO", &Self::FLHP_DO);
    p.Field("GISDir", &Self::FGISDir);
    p.Field("ORGDir", &Self::FORGDir);
    for (const char* block : kScriptBlocks) {
        const QString name = QString("Import%1Script").arg(block);
        // The lambdas copy the name, since they are called after the loop's own string is gone.
        p.Property(
            name, [name](Self& tool) { return tool.scripts_.value(name); },
            [name](Self& tool, const QString& path) { tool.scripts_[name] = path; });
    }
}

// Looks at the first tag of a line and at its first attribute. An ODD tag whose first attribute is
// ODD="12" gives kODD, with IDS "12" and IDI 12. End tags and further tags on the same line are
// not recognised, so the source must have its units on lines of their own.
int TInsertKZLToXML::GetElementAndID(const QString& line, QString& IDS, int& IDI)
{
    IDS.clear();
    IDI = 0;
    const qsizetype open = line.indexOf(u'<');
    // These are the first letters of the names tested below; a name with a new first letter has to
    // be added here too, or it is dismissed at once.
    if (open < 0 || open + 1 >= line.size() || !QStringView(u"CDKLOV").contains(line[open + 1]))
        return kOther;
    // Three characters are compared, so ODD_OBRAZ also gets through as ODD. Its rest is then read
    // as an attribute called _OBRAZ, which is not the expected one, and the result is kOther.
    const QStringView name = QStringView(line).mid(open + 1, 3);

    const auto firstAttribute = [&] {
        qsizetype at = open + 4;
        while (at < line.size() && (line[at] == u' ' || line[at] == u'\t'))
            ++at;
        const qsizetype start = at;
        while (at < line.size() && ((line[at] >= u'A' && line[at] <= u'Z') || line[at] == u'_'))
            ++at;
        const QString attribute = line.mid(start, at - start);
        const qsizetype quote = line.indexOf(u'"', at);
        const qsizetype end = quote < 0 ? -1 : line.indexOf(u'"', quote + 1);
        // Without a closing quote on the same line IDS stays empty.
        if (end > quote)
            IDS = line.mid(quote + 1, end - quote - 1);
        return attribute;
    };
    if (name == u"LHC" || name == u"ODD") {
        if (firstAttribute() != (name == u"LHC" ? u"LHC_KOD" : u"ODD"))
            return kOther;
        // A text that is not a number gives 0. For DIL the number stays 0 too, as DoInsertKZL
        // looks that unit up by its name.
        IDI = IDS.toInt();
        return name == u"LHC" ? kLHC : kODD;
    }
    if (name == u"DIL")
        return firstAttribute() == u"DIL" ? kDIL : kOther;
    if (name == u"KBO")
        return kKBO;
    if (name == u"CES")
        return kCES;
    if (name == u"VRS")
        return kVRS;
    return kOther;
}

void TInsertKZLToXML::DoIt()
{
    // What an earlier run left behind is cleared, so that the tool can be run again.
    FError = 0;
    stopped_ = false;
    withoutOutline_.clear();
    if (FPreparing)
        return DoPreparing();
    if (!CheckSetUp() || !SourceIsWhole(FSourceFileName, "DATAISLH"))
        return;
    try {
        Start();
        if (!source_.IsOpen())
            return Stop("Source XML missing!");
        if (FRepairVODKOM)
            DoRepairVODKOM();
        else
            DoInsertKZL();
        // A run that was stopped has already closed the source and abandoned the output, so it
        // must not be finished as well.
        if (!stopped_)
            Finish();
    } catch (...) {
        // An exception from any step gives up the output before it goes on to the caller, and
        // FError tells of the failure.
        source_.Close();
        Abandon();
        FError = 1;
        throw;
    }
}

bool TInsertKZLToXML::CheckSetUp()
{
    QString problem;
    if (!FForestModel)
        problem = "ForestModel missing!";
    else if (!Definition("LHC_OBRAZ"))
        problem = "DTD Error!";
    else if (FSourceFileName.isEmpty() || !QFile::exists(FSourceFileName))
        problem = "Source XML missing!";
    else {
        // A repair needs the whole set of scripts too, though it runs just those of KOM and VOD.
        // The first one missing ends the search, so one problem is shown at a time.
        for (const char* block : kScriptBlocks) {
            if (Script(block).isEmpty()) {
                problem = QString("Import%1Script není definován!").arg(block);
                break;
            }
        }
    }
    if (problem.isEmpty())
        return true;
    FError = 1;
    ShowMessage(problem);
    return false;
}

void TInsertKZLToXML::Start()
{
    if (!FPreparing) {
        // The source is opened before the output is begun, because its encoding decides that of
        // the output. If it cannot be opened, the output is not begun, and DoIt finds that out
        // through IsOpen.
        if (!source_.Open(FSourceFileName))
            return;
    }
    // The copy keeps the source's encoding; the enterprise's block alone is in code page 1250.
    codePage_ = FPreparing ? CodePage::Windows1250 : source_.Encoding();
    // Said before the output is written, as the schema that goes beside it at the end.
    if (FPreparing || !FRepairVODKOM)
        RequireReplaceable(ChangeFileExt(FFileName, ".dtd"));
    Inherited::Start();
}

void TInsertKZLToXML::Finish()
{
    source_.Close();
    // Only beside an output that was written: a run that stops leaves no schema of a file that is not there.
    if (FPreparing || !FRepairVODKOM)
        FinishWithSchema(ChangeFileExt(FFileName, ".dtd"));
    else
        Inherited::Finish();
}

// Ends the run without an output. The files are let go before the message is shown, and the
// callers return right after it, since nothing more may be written.
void TInsertKZLToXML::Stop(const QString& message)
{
    stopped_ = true;
    FError = 1;
    source_.Close();
    Abandon();
    ShowMessage(message);
}

bool TInsertKZLToXML::ReadLine(QString& line)
{
    if (!source_.Next(line))
        return false;
    // Progress counts in units of 1024 bytes, like the totals given to ProgressScope: a source of
    // 3 MB has 3072 steps.
    SetProgress(int(source_.Position() / 1024));
    return true;
}

void TInsertKZLToXML::SaveHeader()
{
    Inherited::SaveHeader();
    WriteLnToXML("<?ISLH " + InstructionText(MarkupText(FISLH_version)) + " LHP $ ?>");
    // The schema is named without its folder, so it is sought beside the output: "plan.xml" refers
    // to "plan.dtd", the same name that Finish writes.
    WriteLnToXML("<!DOCTYPE KZL SYSTEM " +
                 SystemLiteral(ExtractFileName(ChangeFileExt(FFileName, ".dtd")), codePage_) + u'>');
}

void TInsertKZLToXML::DoInsertKZL()
{
    const ProgressScope progress(*this, "KZL do XML", int(source_.Size() / 1024));
    SetProgressText("Import LHC ODD DIL...");
    // This import comes before the first line is read, because the units met in the source are
    // looked up in the forest model.
    RunScript(Script("LHC"));
    QString line, IDS, compartment;
    int IDI = 0;
    bool inserted = false;
    while (ReadLine(line)) {
        // Once the blocks are in, the rest is copied unexamined, so a later KBO cannot insert them
        // a second time.
        if (inserted) {
            WriteLnToXML(line);
            continue;
        }
        const int kind = GetElementAndID(line, IDS, IDI);
        // The line of a unit is written before its outline, which thus lands inside the unit's
        // element. The KBO line is held back, as the blocks must come before it.
        if (kind != kKBO)
            WriteLnToXML(line);
        if (kind == kLHC) {
            SetProgressText("Zasunutí JPRL_OBRAZů LHC " + IDS);
            FLevel = 1;
            // The lookup must also make the unit the current one, since the outline is taken from
            // GetActualLHC. ODD and DIL work in the same way.
            if (!FForestModel->GetLHCCislo(IDI))
                return Stop("Osudná chyba! LHC " + IDS + " v modelu není!");
            SaveOutline("LHC", FForestModel->GetActualLHC(), IDS);
        } else if (kind == kODD) {
            compartment = IDS;
            SetProgressText("Zasunutí JPRL_OBRAZů ODD " + IDS);
            FLevel = 2;
            if (!FForestModel->GetOddeleniCislo(IDI))
                return Stop("Osudná chyba! Oddelení " + IDS + " v modelu není!");
            SaveOutline("ODD", FForestModel->GetActualOddeleni(), IDS);
        } else if (kind == kDIL) {
            SetProgressText("Zasunutí JPRL_OBRAZů ODD " + compartment + " DIL " + IDS);
            FLevel = 3;
            if (!FForestModel->GetDilecName(IDS))
                return Stop("Osudná chyba! Dílec " + compartment + " " + IDS + " v modelu není!");
            // The number of the last ODD line is kept for this: DIL "A" in compartment 12 is
            // listed as "12A" if it has no outline.
            SaveOutline("DIL", FForestModel->GetActualDilec(), compartment + IDS);
        } else if (kind == kKBO) {
            SetProgressText("KZL...");
            FLevel = 2;
            // KOM and VOD come right before VRS. DoRepairVODKOM relies on this order when it
            // replaces what lies between the first CES and the first VRS.
            SaveKOM();
            SaveVOD();
            SaveVRS();
            SaveKZL();
            SetProgressText("Kartografie...");
            WriteLnToXML(line);
            inserted = true;
        }
        // The methods that write outlines and shapes only set FError and go on; the run is ended
        // here, after the line that caused it.
        if (FError > 0)
            return Stop("Osudná chyba! Element DTD nebo co!");
    }
    if (const QString told = LeftOut(inserted); !told.isEmpty())
        ShowMessage(told);
}

// Makes the closing message about what the output lacks; an empty text means that there is nothing
// to tell.
QString TInsertKZLToXML::LeftOut(bool blocksInserted) const
{
    QStringList told;
    const std::pair<const char*, const char*> kinds[] = {
        {"LHC", "LHC"}, {"ODD", "oddělení"}, {"DIL", "dílce"}};
    for (const auto& [tag, name] : kinds) {
        const QStringList units = withoutOutline_.value(tag);
        if (units.isEmpty())
            continue;
        // Up to ten units of a kind are named. With 14 there are ten names followed by the total
        // of 14.
        QStringList shown = units.mid(0, 10);
        if (units.size() > shown.size())
            shown << QString("… (celkem %1)").arg(units.size());
        told << QString(name) + " " + shown.join(", ");
    }
    QString text;
    if (!told.isEmpty())
        text = "V mapě chybí obrysy, a tak nebyly zapsány jejich prvky _OBRAZ: " + told.join("; ") + ".";
    if (!blocksInserted)
        text += QString(text.isEmpty() ? "" : "\r\n") +
                "Zdroj nemá kartografii (KBO), před kterou se bloky KŽL vkládají: bloky KŽL nebyly zapsány.";
    return text;
}

// Copies the source up to the first CES, drops the lines from there to the first VRS, writes the
// new KOM and VOD blocks in their place and copies the rest.
void TInsertKZLToXML::DoRepairVODKOM()
{
    const ProgressScope progress(*this, "KZL do XML Oprava", int(source_.Size() / 1024));
    SetProgressText("Hledání VOD KOM...");
    QString line, IDS;
    int IDI = 0;
    bool found = false, dropping = false, copyRest = false, repaired = false;
    while (ReadLine(line)) {
        if (copyRest) {
            WriteLnToXML(line);
            continue;
        }
        const int kind = GetElementAndID(line, IDS, IDI);
        if (kind == kCES) {
            if (!found)
                SetProgressText("VOD KOM nalezeno - hledání VRS");
            // From here the old objects, CES lines included, are left out until VRS turns up;
            // later CES lines change nothing.
            found = dropping = true;
        } else if (kind == kVRS) {
            SetProgressText("Oprava ...");
            FLevel = 2;
            // The new blocks are written before the VRS line, which stays and still has to follow
            // them.
            SaveKOM();
            SaveVOD();
            SetProgressText("kopírování zbytku...");
            WriteLnToXML(line);
            copyRest = repaired = true;
        } else if (kind == kKBO) {
            SetProgressText("ALE ALE...");
            SetProgressText("Kartografie...VOD KOM nebo VRS chybí...");
            WriteLnToXML(line);
            // The cartography has come before the objects to replace: the rest is copied.
            copyRest = true;
        } else if (!dropping) {
            WriteLnToXML(line);
        }
        if (FError > 0)
            return Stop("Osudná chyba! Element DTD nebo co!");
    }
    // Both are needed: CES shows that there were old objects to drop, and VRS that the new ones
    // were written. If KBO comes before VRS, or VRS comes with no CES ahead of it, the output is
    // given up here.
    if (!found || !repaired)
        return Stop("Nebyly nalezeny vrstvy VOD KOM nebo VRS - Tohle asi nebude XML pro KŽL, že?!");
}

void TInsertKZLToXML::DoPreparing()
{
    // Just what the chosen blocks need is checked. LS, REV, KAT and HOP may lack a script: their
    // import then gives no layer, and the block is left out.
    QString problem;
    if (!Definition("KZL"))
        problem = "DTD Error!";
    else if (FPre_ZRO && !FForestModel)
        problem = "ForestModel missing!";
    else if (FPre_ZRO && Script("ZRO").isEmpty())
        problem = "ImportZROScript není definován!";
    else if (FPre_PAR && Script("PAR").isEmpty())
        problem = "ImportPARScript není definován!";
    else if (FPre_SKP && Script("SKP").isEmpty())
        problem = "ImportSKPScript není definován!";
    if (!problem.isEmpty()) {
        FError = 1;
        return ShowMessage(problem);
    }
    try {
        Start();
        QString caption = "KZL do XML -";
        for (const auto& [flag, name] : {std::pair{FPre_PAR, " PAR"}, {FPre_SKP, " SKP"}, {FPre_ZRO, " ZRO"}})
            caption += flag ? name : "";
        const ProgressScope progress(*this, caption, 0);
        // The header is written here because there is no source to copy it from; the other two
        // ways pass on the source's own first lines.
        SaveHeader();
        DoPreparingFinally();
        if (FError > 0)
            return Stop("Osudná chyba! Element DTD nebo co!");
        Finish();
    } catch (...) {
        Abandon();
        FError = 1;
        throw;
    }
}

void TInsertKZLToXML::DoPreparingFinally()
{
    SaveKZL_Pre();
}

void TInsertKZLToXML::SaveKZL_Pre()
{
    FLevel = 0;
    TDTDModelElement* root = Definition("DATAISLH");
    TDTDModelElement* lhc = Definition("LHC");
    TDTDModelElement* kzl = Definition("KZL");
    SaveDTDElementSTART(root);
    // The attributes of LHC come from this tool's own published properties, such as LHC_KOD and
    // LHP_OD. They must be filled in before the start tag is written.
    FillElementAttributes(lhc, this);
    SaveDTDElementSTART(lhc);
    SaveDTDElementSTART(kzl);
    // The order of the table is the order in the output, and it has to match that of SaveKZL.
    const std::pair<bool, void (Self::*)()> blocks[] = {
        {FPre_LS, &Self::SaveLS},   {FPre_REV, &Self::SaveREV}, {FPre_KAT, &Self::SaveKAT},
        {FPre_PAR, &Self::SavePAR}, {FPre_SKP, &Self::SaveSKP}, {FPre_ZRO, &Self::SaveZRO},
        {FPre_HOP, &Self::SaveHOP}};
    for (const auto& [wanted, save] : blocks) {
        if (wanted)
            (this->*save)();
    }
    SaveDTDElementEND(kzl);
    SaveDTDElementEND(lhc);
    SaveDTDElementEND(root);
}

void TInsertKZLToXML::SaveLHC_OBRAZ()
{
    SaveOutline("LHC", FForestModel->GetActualLHC(), {});
}

void TInsertKZLToXML::SaveODD_OBRAZ()
{
    SaveOutline("ODD", FForestModel->GetActualOddeleni(), {});
}

void TInsertKZLToXML::SaveDIL_OBRAZ()
{
    SaveOutline("DIL", FForestModel->GetActualDilec(), {});
}

void TInsertKZLToXML::SaveOutline(const QString& tag, Tgis_ForestUnit* unit, const QString& unitName)
{
    TDTDModelElement* definition = Definition(tag + "_OBRAZ");
    if (!definition) {
        FError = 1;
        return;
    }
    // A unit that the map has without an outline, as after an import of the plan alone: an empty image
    // would break the schema, so the unit goes without one, and the end of the run says so.
    if (unit && !As<TAreaElement>(unit->GetGeometry())) {
        // The name from the source is preferred for the closing message; the methods that pass
        // none get the unit's own name.
        withoutOutline_[tag] << (unitName.isEmpty() ? unit->GetName() : unitName);
        return;
    }
    SaveDTDElementSTART(definition);
    if (unit)
        SaveMP(unit->GetGeometry());
    SaveDTDElementEND(definition);
}

void TInsertKZLToXML::RunScript(const QString& file)
{
    if (!file.isEmpty())
        Send(New<TZarnoTextMessage>(tm_Run, this, nullptr, file));
}

TEntity* TInsertKZLToXML::ImportBlock(const QString& block)
{
    // Cleared first, so that a script that sets no WorkEntity gives null and not the layer of the
    // block before it. The script has to be done when RunScript returns, as its result is read
    // straight away.
    FWorkEntity = nullptr;
    SetProgressText("Import " + block + " ...");
    LetMessagesRun();
    RunScript(Script(block));
    return FWorkEntity;
}

// A null layer gives null, and SaveObjects skips a null layer, so callers need not test for a
// missing part.
TEntity* TInsertKZLToXML::Child(TEntity* layer, const QString& name)
{
    return layer ? As<TEntity>(layer->FindElementName(name)) : nullptr;
}

void TInsertKZLToXML::SaveKOM()
{
    if (TEntity* layer = ImportBlock("KOM")) {
        // Both kinds lie in one layer and are told apart by group: 2100 is written as CES and 2200
        // as PRU. In the VOD block each kind has a child layer of its own.
        SaveLineEntity(layer, 2100, "CES");
        SaveLineEntity(layer, 2200, "PRU");
    }
}

void TInsertKZLToXML::SaveVOD()
{
    if (TEntity* layer = ImportBlock("VOD")) {
        SaveLineEntity(Child(layer, "PTK"), 3100, "PTK");
        SaveAreaEntity(Child(layer, "RN"), 3200, "RN");
    }
}

void TInsertKZLToXML::SaveVRS()
{
    if (TEntity* layer = ImportBlock("VRS")) {
        SaveLineEntity(Child(layer, "VRS"), 5100, "VRS");
        SavePointEntity(Child(layer, "KOT"), 5100, "KOT");
    }
}

void TInsertKZLToXML::SaveLS()
{
    if (TEntity* layer = ImportBlock("LS")) {
        SavePointEntity(Child(layer, "B_LS"), 7500, "B_LS");
        SaveAreaEntity(Child(layer, "P_LS"), 7500, "P_LS");
    }
}

void TInsertKZLToXML::SaveREV()
{
    if (TEntity* layer = ImportBlock("REV"))
        SaveAreaEntity(layer, 7600, "REV");
}

void TInsertKZLToXML::SaveKAT()
{
    if (TEntity* layer = ImportBlock("KAT")) {
        SaveLineEntity(Child(layer, "L_KAT"), 8110, "L_KAT");
        SaveAreaEntity(Child(layer, "P_KAT"), 8110, "P_KAT");
    }
}

void TInsertKZLToXML::SavePAR()
{
    if (TEntity* layer = ImportBlock("PAR")) {
        SaveLineEntity(Child(layer, "L_PAR"), 8210, "L_PAR");
        SaveAreaEntity(Child(layer, "P_PAR"), 8210, "P_PAR");
    }
}

void TInsertKZLToXML::SaveSKP()
{
    if (TEntity* layer = ImportBlock("SKP")) {
        SaveLineEntity(Child(layer, "L_SKP"), 8320, "L_SKP");
        SaveAreaEntity(Child(layer, "P_SKP"), 8320, "P_SKP");
    }
}

void TInsertKZLToXML::SaveZRO()
{
    // The group 0 lets lines of any group through.
    if (TEntity* layer = ImportBlock("ZRO"))
        SaveLineEntity(layer, 0, "ZRO");
}

void TInsertKZLToXML::SaveHOP()
{
    if (TEntity* layer = ImportBlock("HOP"))
        SaveAreaEntity(layer, 9200, "HOP");
}

void TInsertKZLToXML::SaveKZL()
{
    TDTDModelElement* kzl = Definition("KZL");
    if (!kzl)
        return;
    // The end tag below must be reached at the same level, so each block has to close what it
    // opens.
    SaveDTDElementSTART(kzl);
    SaveLS();
    SaveREV();
    SaveKAT();
    SavePAR();
    SaveSKP();
    SaveZRO();
    SaveHOP();
    SaveDTDElementEND(kzl);
}

void TInsertKZLToXML::SavePointEntity(TEntity* layer, int group, const QString& tag)
{
    SaveObjects(Shape::Point, layer, group, tag);
}

void TInsertKZLToXML::SaveLineEntity(TEntity* layer, int group, const QString& tag)
{
    SaveObjects(Shape::Line, layer, group, tag);
}

void TInsertKZLToXML::SaveAreaEntity(TEntity* layer, int group, const QString& tag)
{
    SaveObjects(Shape::Area, layer, group, tag);
}

void TInsertKZLToXML::SaveObjects(Shape shape, TEntity* layer, int group, const QString& tag)
{
    TDTDModelElement* definition = Definition(tag);
    TDTDModelElement* image = definition ? definition->FindDTDElement(tag + "_OBRAZ") : nullptr;
    // A tag that the schema does not define with an image, like a layer with nothing in it, is
    // passed over and is not an error.
    if (!image || !layer || layer->NoElements())
        return;
    SetProgressText(tag + " ");
    for (int index = 0; TGeometryElement * object : layer->ElementsOf<TGeometryElement>()) {
        // The count is of objects looked at, not written: the text is renewed at 0, 50, 100 and so
        // on, and waiting messages get their turn there.
        if (index++ % 50 == 0) {
            SetProgressText(QString("%1 %2/%3").arg(tag).arg(index - 1).arg(layer->GetLastIndex()));
            LetMessagesRun();
        }
        TGeometry* geometry = object->GetGeometry();
        // For lines and points a group of 0 or less means any group. Areas are compared in each
        // case, so 0 would take just the areas whose group is 0.
        const bool ofGroup =
            shape == Shape::Area ? object->GetGroup() == group : group <= 0 || object->GetGroup() == group;
        if (!geometry || !ofGroup)
            continue;
        const bool isArea = Is<TAreaElement>(geometry);
        const bool isLine = Is<TPolyLineElement>(geometry);
        // Lines and points pass over objects of another shape. An area's geometry is not tested
        // here: SaveMP sets FError if it is not an area.
        if ((shape == Shape::Line && !isLine) || (shape == Shape::Point && (isArea || isLine)))
            continue;
        // The values are kept in the definition that the objects of the layer share, so they are
        // filled anew for each object, before its start tag is written.
        FillElementAttributes(definition, object);
        SaveDTDElementSTART(definition);
        SaveDTDElementSTART(image);
        if (shape == Shape::Area)
            SaveMP(geometry);
        else if (shape == Shape::Line)
            WriteLine(geometry->Coords(), "<ML> <L>", "</L> </ML>");
        else {
            const QString vertex = VertexTag(object->GetRefPoint());
            // The vertex is wrapped in MB only where the schema has that element in the image.
            WriteLnToXML(GetLevelSpace() +
                         (image->DTDElementExists("MB") ? QString("<MB> " + vertex + " </MB>") : vertex));
        }
        SaveDTDElementEND(image);
        SaveDTDElementEND(definition);
    }
}

void TInsertKZLToXML::SaveMP(TGeometry* shape)
{
    TDTDModelElement* wrapper = Definition("MP");
    if (!wrapper) {
        FError = 1;
        return;
    }
    SaveDTDElementSTART(wrapper);
    if (auto* area = As<TAreaElement>(shape)) {
        // An area of several parts gives one P for each part, and WriteArea gives each ring of the
        // part an L of its own.
        for (const TAreaElement* part : area->Parts())
            WriteArea(*part);
    } else {
        // The end tag is still written; the caller's loop sees FError and gives up the output.
        FError = 1;
    }
    SaveDTDElementEND(wrapper);
}

void TInsertKZLToXML::WriteArea(const TAreaElement& area)
{
    WriteLnToXML(GetLevelSpace() + "<P>");
    IncLevel();
    for (const Path& ring : area.Rings())
        WriteLine(ring, "<L>", "</L>");
    DecLevel();
    WriteLnToXML(GetLevelSpace() + "</P>");
}

void TInsertKZLToXML::WriteLine(const std::vector<TDoubleCoord>& vertices, const QString& open,
                                const QString& close)
{
    WriteLnToXML(GetLevelSpace() + open);
    IncLevel();
    // The indent is the same for the whole line, so it is made once and not for each vertex.
    const QString indent = GetLevelSpace();
    for (const TDoubleCoord vertex : vertices)
        WriteLnToXML(indent + VertexTag(vertex));
    DecLevel();
    WriteLnToXML(GetLevelSpace() + close);
}

void TInsertKZLToXML::FillElementAttributes(TDTDModelElement* definition, TElement* source)
{
    if (!definition || !source)
        return;
    // Without this, an attribute that the present object lacks would keep the value of the object
    // before it.
    definition->ClearAttributes();
    const QString tag = definition->GetName();
    for (Txs_Attribute* attribute : definition->GetAttributes()->ElementsOf<Txs_Attribute>()) {
        const QString name = attribute->GetName();
        const bool angle = name == tag + "_UHELZN";
        // For the tag PTK the attribute PTK_ZNACKA is read from Znacka and PTK_UHELZN from Angle;
        // any other attribute is read from the property of its own name.
        const QString property = name == tag + "_ZNACKA" ? QString("Znacka")
                                 : angle                 ? QString("Angle")
                                                         : name;
        // A source without the property leaves the attribute cleared.
        if (!source->HasPropertyByName(property))
            continue;
        const QString text = source->GetPropertyByName(property).ToText();
        // Angles and PARVYM get a decimal point in place of a comma; other texts keep their
        // commas, which may belong to the wording. The escaping comes last, on the finished text.
        attribute->FValue = StrToXML(angle || name == "PARVYM" ? Tecka(text) : text);
    }
}

} // namespace kib

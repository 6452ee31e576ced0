/*
 * Judges single elements by an integer property, a script condition or the code page of a text.
 * Each CheckInput here takes the current input and answers true to pass it; a failure that it
 * could judge is recorded with AddErrorElement. The error texts are built from state that
 * CheckInput leaves behind (FError, FReport), so that state is written before the error is
 * recorded. StartLayerRun clears what an earlier run gathered. The integer test itself lies in
 * TIntegerPropertyFilter, which TCheckPropsByFilter makes on first use and runs for each element.
 */
#include "app/geomtools/checks/property_checks.h"

#include "geo/kavon/elements.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/czech_letters.h"
#include "kernel/values/list_elements.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"
#include "script/condition.h"

namespace kib {

KIB_PUBLISH(TIntegerPropertyFilter, "T_Chk")
{
    p.Field("PropertyName", &Self::FPropertyName);
    p.Field("Exclude", &Self::FExclude);
    p.Property("ValuesString", &Self::GetValuesString, &Self::SetValuesString);
    p.Command("NextValue", &Self::SetNextValue);
    p.Field("LastValue", &Self::FLastValue).Public().NotStored();
}

TIntegerPropertyFilter* TCheckPropsByFilter::GetFilter()
{
    if (!FFilter)
        FFilter = Add<TIntegerPropertyFilter>();
    return FFilter;
}

TIntegerListElement* TIntegerPropertyFilter::GetValues()
{
    if (!FValues)
        FValues = Add<TIntegerListElement>();
    return FValues;
}

void TIntegerPropertyFilter::SetValues(TIntegerListElement* values)
{
    ExchangeFieldElement(FValues, values);
}

bool TIntegerPropertyFilter::HasValues() const
{
    return FValues && !FValues->NoElements();
}

QString TIntegerPropertyFilter::GetValuesString() const
{
    QStringList values;
    // The test of FValues in the loop keeps this const: an unset list gives an empty text and is
    // not created.
    for (int i = 0; FValues && i < FValues->Count(); ++i)
        values << QString::number(FValues->GetInteger(i));
    return values.join(",");
}

void TIntegerPropertyFilter::SetValuesString(const QString& text)
{
    // Nothing is cleared first: setting "1,2" and then "3" leaves 1, 2 and 3. From "4, x,7" the
    // values 4 and 7 are added, and an empty text adds nothing.
    for (const QString& part : text.split(',')) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (ok)
            GetValues()->AddInteger(value);
    }
}

void TIntegerPropertyFilter::SetNextValue(int value)
{
    GetValues()->AddInteger(value);
}

void TIntegerPropertyFilter::DoIt()
{
    // The answer for an unlisted value, which a listed one turns round. With the values 3 and 5, a
    // 5 gives true and a 4 false; with Exclude, 5 gives false and 4 true. Without an input or a
    // property name nothing is read, and the answer stays FExclude.
    FResult = FExclude;
    TElement* element = GetInput();
    if (!element || FPropertyName.isEmpty())
        return;
    FLastValue = element->GetPropertyIntByName(FPropertyName);
    if (FValues && FValues->ValueExists(FLastValue))
        FResult = !FExclude;
}

namespace {

/// The input, or its geometry when the check is told to look at that.
TElement* ElementUnderTest(TElement* input, bool checkGeometry)
{
    // With checkGeometry a carrier that has no shape answers null, not itself; an input that is no
    // carrier is tested itself in either case.
    auto* carrier = As<TGeometryElement>(input);
    return checkGeometry && carrier ? carrier->GetGeometry() : input;
}

} // namespace

KIB_PUBLISH(TCheckPropsTool, "T_Chk")
{
    p.Field("TestCondition", &Self::FTestCondition);
    p.Field("MsgProp", &Self::FMsgProp);
}

TCondition* TCheckPropsTool::Condition()
{
    // The compiled condition serves all elements until its text changes. After a failed
    // compilation FCondition is null, so the next element tries the same text again.
    if (FCondition && FCompiledText == FTestCondition)
        return FCondition;
    // The field is emptied before compiling, so that it does not point to the freed condition if
    // CompileCondition throws.
    FreeElement(std::exchange(FCondition, nullptr));
    if (FCompiledText != FTestCondition)
        FConditionReported = false;
    // Noted before compiling, so that a text that fails is known as well: the next attempt finds
    // it unchanged and leaves FConditionReported set, which keeps the message from coming up for
    // every element.
    FCompiledText = FTestCondition;
    Owned<TCondition> condition = CompileCondition(FTestCondition);
    FCondition = condition.Get();
    AddElement(condition);
    return FCondition;
}

void TCheckPropsTool::ReportConditionError()
{
    // The exchange sets the flag and answers its old value, so the first call goes on to the
    // message and later ones return.
    if (std::exchange(FConditionReported, true))
        return;
    ShowMessage("Condition processing Error\r\n" + FTestCondition);
}

void TCheckPropsTool::StartLayerRun()
{
    Inherited::StartLayerRun();
    FConditionReported = false;
}

bool TCheckPropsTool::CheckInput()
{
    // An empty condition passes every element, and this comes before Condition() so that an empty
    // text is not compiled.
    if (FTestCondition.isEmpty() || !GetInput())
        return true;
    bool passes = true;
    try {
        TCondition* condition = Condition();
        // The condition is kept from one element to the next, so its parameter has to be set anew
        // each time.
        condition->SetParamItem(0, ElementUnderTest(GetInput(), FCheckGeometry));
        passes = condition->IsTrue();
        // Set before AddErrorElement, since GetErrorMsg gives a bare ": " while FError is not
        // positive.
        FError = 1;
        if (!passes)
            AddErrorElement();
    } catch (const std::exception&) {
        // A condition that cannot be built or evaluated decides nothing, so nothing passes it.
        FError = 1;
        // This failure is told to the user and answered with false, but no error element is
        // recorded for it.
        ReportConditionError();
        return false;
    }
    return passes;
}

QString TCheckPropsTool::GetErrorMsg()
{
    if (FError <= 0)
        return ": ";
    TElement* input = GetInput();
    TGeometry* shape = GeometryOf(input);
    QStringList values;
    // The element's own property goes before one of the same name on its geometry. With MsgProp
    // "A, B", where A is 5 and B is known to neither, the text is ": 5 * ?".
    for (const QString& part : FMsgProp.split(',')) {
        const QString name = part.trimmed();
        if (input && input->HasPropertyByName(name))
            values << input->GetPropertyStringByName(name);
        else if (Is<TGeometryElement>(input) && shape && shape->HasPropertyByName(name))
            values << shape->GetPropertyStringByName(name);
        else
            values << "?";
    }
    return ": " + values.join(" * ");
}

KIB_PUBLISH(TCheckPropsByFilter, "T_Chk")
{
    PublishFilterProperties(p);
    p.Computed("Filter", &Self::GetFilter).Public();
    p.Computed("ErrorValues", &Self::GetErrorValues).Public();
}

TIntegerListElement* TCheckPropsByFilter::GetErrorValues()
{
    if (!FErrorValues) {
        FErrorValues = Add<TIntegerListElement>();
        // Both settings are made before the first value goes in; GetResultMsg relies on them, as
        // it neither sorts nor drops repeats itself.
        FErrorValues->FSorted = true;
        FErrorValues->FDuplicates = false;
    }
    return FErrorValues;
}

bool TCheckPropsByFilter::CheckInput()
{
    TIntegerPropertyFilter* filter = GetFilter();
    // The filter's true means that the element passes. With the values 3 and 5, an element with 4
    // fails and 4 joins the error values; with Exclude, one with 3 fails.
    filter->SetInput(ElementUnderTest(GetInput(), FCheckGeometry));
    filter->DoIt();
    if (filter->FResult)
        return true;
    GetErrorValues()->AddInteger(filter->FLastValue);
    // GetErrorMsg is empty while FError is 0, so the code is set before the error is recorded.
    FError = GetCheckErrorCode();
    AddErrorElement();
    return false;
}

void TCheckPropsByFilter::StartLayerRun()
{
    Inherited::StartLayerRun();
    // The values go but the list stays, with its settings for order and repeats.
    if (FErrorValues)
        FErrorValues->FreeAll();
}

QString TCheckPropsByFilter::GetErrorMsg()
{
    TElement* input = GetInput();
    if (!input || FError == 0)
        return {};
    return input->GetPropertyStringByName(GetFilter()->FPropertyName);
}

QString TCheckPropsByFilter::GetResultMsg()
{
    QStringList values;
    for (int i = 0; FErrorValues && i < FErrorValues->Count(); ++i)
        values << QString::number(FErrorValues->GetInteger(i));
    return values.join(",");
}

KIB_PUBLISH(TCheckTextCodePage, "T_Chk")
{
    p.Field("CodePage", &Self::FCodePage);
    p.Field("ErrCodePage", &Self::FErrCodePage);
    p.Field("MultiCp", &Self::FMultiCp);
    p.Property("AutoCodePage", [](Self& check) { return check.FAutoCodePage; }, &Self::SetAutoCodePage);
    p.Field("RealCPOnly", &Self::FRealCPOnly);
    p.Field("IgnoreGeometry", &Self::FIgnoreGeometry);
}

void TCheckTextCodePage::SetAutoCodePage(bool automatic)
{
    FAutoCodePage = automatic;
    // Setting AutoCodePage to either value resets CodePage to -1, with which TextFits passes every
    // text. A fixed CodePage must therefore be set after this call.
    FCodePage = -1;
    FMultiCp = false;
}

void TCheckTextCodePage::StartLayerRun()
{
    Inherited::StartLayerRun();
    FMultiCp = false;
    FErrCodePage = 0;
    // Without AutoCodePage the page is the user's setting and outlives the run.
    if (FAutoCodePage)
        FCodePage = -1;
}

namespace {

/// The code page that a drawing text declares, as the checks number them.
int DeclaredCodePage(quint8 declared)
{
    // The declared numbers are not those of CodePage: a declared 1 is 852, while CodePage 1 is
    // Kamenický, declared as 2. An unknown number becomes -1, which TextFits lets pass.
    switch (declared) {
    case 0: return 0;
    case 1: return 852;
    case 2: return 1;
    case 3: return 1250;
    default: return -1;
    }
}

/// The text in 8 bits, and whether letters that Windows-1250 lacks were lost on the way.
QByteArray EightBit(const QString& text, bool& lost)
{
    return ToWindows1250(text, &lost);
}

} // namespace

bool TCheckTextCodePage::TextFits(const QByteArray& text, bool lost) const
{
    switch (FCodePage) {
    case 0: return !lost && cp_IsIBM(text);
    case 1: return !lost && cp_IsKam(text);
    case 852: return !lost && cp_Is852(text);
    case 1250: return !lost && cp_IsWin(text);
    default: return true;
    }
}

QString TCheckTextCodePage::ReportStart() const
{
    if (FRealCPOnly)
        return "cp ";
    // The last branch can stand for 1250 alone, because a report is begun after TextFits has
    // failed, and that happens for 0, 1, 852 and 1250 only.
    const char* expected = FCodePage == 0     ? "[IBM]"
                           : FCodePage == 1   ? "[Kam]"
                           : FCodePage == 852 ? "[852]"
                                              : "[1250]";
    return QString("Má být ") + expected + " je ";
}

bool TCheckTextCodePage::CheckInput()
{
    auto* element = As<TKavonTextElement>(GetInput());
    if (!element)
        return true;
    // Without its geometry there is no text to test: the element is told apart.
    if (!HasShape(*element))
        return true;
    auto* shape = As<TTextElement>(element->GetGeometry());
    if (!shape)
        return true;
    const int declared = DeclaredCodePage(element->GetCodePage());
    if (FAutoCodePage) {
        // CodePage still holds what the previous text declared, or -1 at the start of a run, when
        // there is nothing to compare. For 852, 852, 1250 the third text sets MultiCp.
        if (FCodePage >= 0 && declared != FCodePage)
            FMultiCp = true;
        // Each text is thus judged by its own declaration, not by that of the first one.
        FCodePage = declared;
    } else if (declared != FCodePage) {
        // The text is still judged by the fixed CodePage; a differing declaration is just noted,
        // the latest one in ErrCodePage.
        FMultiCp = true;
        FErrCodePage = declared;
    }
    bool lost = false;
    const QByteArray text = EightBit(shape->GetText(), lost);
    if (TextFits(text, lost))
        return true;
    FReport = ReportStart();
    // The 8-bit form, by which every code page is judged, has lost letters: the text fits none of them.
    if (!lost && cp_IsWin(text))
        FReport += "[1250]";
    // The tests are independent, so a text may be given several pages, as in "Má být [852] je
    // [1250][Kam]".
    if (!lost && cp_Is852(text))
        FReport += "[852]";
    if (!lost && cp_IsKam(text))
        FReport += "[Kam]";
    AddErrorElement();
    return false;
}

KIB_PUBLISH(TCheckGeometryElementCodePage, "T_Chk")
{
    p.Field("PropertyName", &Self::FPropertyName);
}

bool TCheckGeometryElementCodePage::CheckInput()
{
    auto* element = As<TGeometryElement>(GetInput());
    // IgnoreGeometry lets elements without a shape be tested too, as the text comes from a
    // property and not from the shape.
    if (!element || (!FIgnoreGeometry && element->GetNoGeometry()) || FPropertyName.isEmpty())
        return true;
    const QString value = element->GetPropertyStringByName(FPropertyName);
    if (value.isEmpty())
        return true;
    bool lost = false;
    const QByteArray text = EightBit(value, lost);
    if (TextFits(text, lost))
        return true;
    FReport = ReportStart();
    // Unlike the test of drawing texts, this names just the first page that fits, in the order
    // 1250, 852, Kamenický, since ErrCodePage can hold one. If none fits, ErrCodePage keeps its
    // value.
    if (lost) {
        // The 8-bit form, by which every code page is judged, has lost letters: the text fits none of them.
    } else if (cp_IsWin(text)) {
        FReport += "[1250]";
        FErrCodePage = 1250;
    } else if (cp_Is852(text)) {
        FReport += "[852]";
        FErrCodePage = 852;
    } else if (cp_IsKam(text)) {
        FReport += "[Kam]";
        FErrCodePage = 1;
    }
    FReport += ": " + value;
    AddErrorElement();
    return false;
}

} // namespace kib

#pragma once

#include "app/geomtools/checks/check_tool.h"
#include "kernel/reflection/publisher.h"

namespace kib {

class TCondition;
class TIntegerListElement;

/// Whether an integer property of the input takes one of the listed values; with Exclude, whether it takes
/// none of them.
class TIntegerPropertyFilter : public TBooleanTool {
    KIB_CLASS(TIntegerPropertyFilter, TBooleanTool)
public:
    void DoIt() override;

    /// Made on first use, and owned.
    TIntegerListElement* GetValues();
    void SetValues(TIntegerListElement* values);
    bool HasValues() const;
    /// The values in order, joined by commas.
    QString GetValuesString() const;
    /// Adds the integers of a comma-separated text, passing over what is none.
    void SetValuesString(const QString& text);
    void SetNextValue(int value);

    QString FPropertyName;
    bool FExclude = false;
    /// Read from the input by the last run.
    int FLastValue = 0;

private:
    Ref<TIntegerListElement> FValues;
};

/// Publishes PropertyName, Exclude and ValuesString of the check's own filter (its GetFilter).
template <class Check>
void PublishFilterProperties(Publisher<Check>& p)
{
    p.Property(
        "PropertyName", [](Check& check) { return check.GetFilter()->FPropertyName; },
        [](Check& check, const QString& name) { check.GetFilter()->FPropertyName = name; });
    p.Property(
        "Exclude", [](Check& check) { return check.GetFilter()->FExclude; },
        [](Check& check, bool exclude) { check.GetFilter()->FExclude = exclude; });
    p.Property(
        "ValuesString", [](Check& check) { return check.GetFilter()->GetValuesString(); },
        [](Check& check, const QString& values) { check.GetFilter()->SetValuesString(values); });
}

/// Fails an element for which a condition of the script language is false. The error text lists the
/// properties named in MsgProp.
class TCheckPropsTool : public TCheckTool {
    KIB_CLASS(TCheckPropsTool, TCheckTool)
public:
    int GetCheckErrorCode() override { return 1000; }
    QString GetErrorMsg() override;
    /// A condition that cannot be built or evaluated fails every element; the user hears of it once a run over
    /// a layer, and once for each condition text that a script gives it.
    bool CheckInput() override;
    void StartLayerRun() override;

    QString FTestCondition;
    QString FMsgProp;

private:
    TCondition* Condition();
    void ReportConditionError();

    Ref<TCondition> FCondition;
    QString FCompiledText;
    bool FConditionReported = false;
};

/// Fails an element whose integer property is listed (or, with Exclude, is not). ResultMsg lists the
/// offending values.
class TCheckPropsByFilter : public TCheckTool {
    KIB_CLASS(TCheckPropsByFilter, TCheckTool)
public:
    int GetCheckErrorCode() override { return 1100; }
    QString GetErrorMsg() override;
    QString GetResultMsg() override;
    bool CheckInput() override;
    /// A run over a layer names the values of that run: one that the map has lost since is none of it.
    void StartLayerRun() override;

    TIntegerPropertyFilter* GetFilter();
    /// Ascending, each once.
    TIntegerListElement* GetErrorValues();

private:
    Ref<TIntegerPropertyFilter> FFilter;
    Ref<TIntegerListElement> FErrorValues;
};

/// Whether the text of a drawing text is in the code page that it should be: 0 IBM (nothing above 128),
/// 1 Kamenický, 852 or 1250; any other CodePage lets every text pass.
class TCheckTextCodePage : public TCheckTool {
    KIB_CLASS(TCheckTextCodePage, TCheckTool)
public:
    QString GetErrorMsg() override { return FReport; }
    bool CheckInput() override;
    /// What the elements of the last run declared goes: with AutoCodePage, CodePage is cleared as well.
    void StartLayerRun() override;
    /// Also clears CodePage and MultiCp.
    void SetAutoCodePage(bool automatic);

    int FCodePage = 0;
    int FErrCodePage = 0;
    /// The elements declare different code pages.
    bool FMultiCp = false;
    bool FAutoCodePage = false;
    /// The report names only the code pages found.
    bool FRealCPOnly = false;
    bool FIgnoreGeometry = false;

protected:
    /// Whether the 8-bit text passes the test of CodePage. A text that lost letters on its way into 8 bits
    /// (letters that Windows-1250 lacks) fits none of the code pages.
    bool TextFits(const QByteArray& text, bool lost) const;
    /// "Má být [852] je " or "cp ".
    QString ReportStart() const;

    QString FReport;
};

/// The same test for a text property of any map element. The element's own declaration is not read.
class TCheckGeometryElementCodePage : public TCheckTextCodePage {
    KIB_CLASS(TCheckGeometryElementCodePage, TCheckTextCodePage)
public:
    bool CheckInput() override;

    QString FPropertyName;
};

} // namespace kib

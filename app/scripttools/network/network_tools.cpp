// Script tools for downloads and HTTP requests.

#include "app/scripttools/tool_library.h"

#include "app/mapview/webmaps/web_fetch.h"
#include "app/scripttools/network/download.h"
#include "app/scripttools/network/http_request.h"
#include "kernel/values/list_elements.h"
#include "platform/core/code_page.h"
#include "platform/core/error.h"
#include "platform/core/text_file.h"
#include "script/command_line.h"

namespace kib::scripttools {
namespace {

/// What an answer kept as a script's text may hold.
constexpr qsizetype kAnswerLimitMB = 64;

/// Whether the user has broken off the tool, or the script that runs it (which then ends after its line and
/// says so).
std::function<bool()> BrokenOff(TTool& tool)
{
    return [tool = Ref<TTool>(&tool), script = Ref<TCommandLine>(TCommandLine::Running())] {
        return !tool || tool->BreakWork() || (script && script->BreakWork());
    };
}

/// Answers "1" for success.
class TWGet : public TResultTool {
    KIB_CLASS(TWGet, TResultTool)

public:
    QString NumberToPropertyName(int number) override
    {
        return RepeatingLast({"URL", "FileName", "ShowProgress"}, number);
    }
    bool HeedsBreak() const override { return true; }
    void DoIt() override
    {
        std::optional<ProgressScope> progress;
        if (FShowProgress)
            progress.emplace(*this, "Download", 0);
        const auto show = [this](qint64 received, qint64 total) {
            SetMaxProgress(static_cast<int>(std::clamp<qint64>(total, 0, INT_MAX)));
            SetProgress(static_cast<int>(std::min<qint64>(received, INT_MAX)));
            SetProgressText(FFileName);
        };
        const bool whole = DownloadURLToFile(FURL, FFileName, show, BrokenOff(*this));
        FResult = whole ? "1" : "0";
        // The break ends with the run: a download that it broke off says so, and the next run is whole.
        if (whole)
            SetBreak(false);
        else
            StopsAtBreak("Stahování do souboru " + FFileName + " bylo přerušeno, soubor zůstal, jak byl.");
    }

private:
    QString FURL;
    QString FFileName;
    bool FShowProgress = false;
};

KIB_PUBLISH(TWGet, "t_RynPro1")
{
    p.Field("URL", &Self::FURL);
    p.Field("FileName", &Self::FFileName);
    p.Field("ShowProgress", &Self::FShowProgress);
}

/// Posts the values of a string list, one to a line, and gives the answer whatever its status.
class THTTP_POST : public TResultTool {
    KIB_CLASS(THTTP_POST, TResultTool)

public:
    QString NumberToPropertyName(int number) override
    {
        return RepeatingLast({"URL", "ContentType", "Accept", "NexCustomHeader"}, number);
    }
    bool HeedsBreak() const override { return true; }
    void DoIt() override
    {
        const auto* lines = As<TStringListElement>(GetInput());
        if (!lines) {
            FResult.clear();
            return;
        }
        // A post that fails or is broken off keeps the result and the status text of the last answer.
        QByteArray body;
        const std::optional<HttpResponse> response =
            SendHttpRequest({.url = FURL,
                             .headers = Headers(),
                             .body = ToWindows1250(JoinLines(lines->CreateStringList())),
                             .stop = BrokenOff(*this),
                             .longest = kAnswerLimitMB << 20},
                            [&](const QByteArray& piece) { body += piece; });
        // As with a download, the break ends with the run: a post that it broke off says so, and the next run
        // is whole.
        if (!response) {
            StopsAtBreak("Odesílání na adresu " + AddressForMessages(FURL) +
                         " bylo přerušeno, odpověď nepřišla.");
            return;
        }
        SetBreak(false);
        FStatusText = response->statusText;
        FResult = response->DecodeBody(body);
    }

private:
    TStringListElement* GetCustomHeaders() { return NamedPart(FCustomHeaders, "CustomHeaders"); }

    void AddCustomHeader(const QString& text)
    {
        if (const SplitText header = StringAsParameter(text); header.found && !header.name.isEmpty())
            GetCustomHeaders()->AddNameString(header.name, header.value);
    }

    std::vector<HttpHeader> Headers()
    {
        std::vector<HttpHeader> headers;
        if (!FContentType.isEmpty())
            headers.push_back({"Content-Type", FContentType});
        if (!FAccept.isEmpty())
            headers.push_back({"Accept", FAccept});
        for (const TStringElement* item : GetCustomHeaders()->ElementsOf<TStringElement>())
            headers.push_back({item->GetName(), item->FValue});
        return headers;
    }

    QString FURL;
    QString FContentType;
    QString FAccept;
    QString FStatusText;
    Ref<TStringListElement> FCustomHeaders;
};

KIB_PUBLISH(THTTP_POST, "t_RynPro1")
{
    p.Field("URL", &Self::FURL);
    p.Field("ContentType", &Self::FContentType);
    p.Field("Accept", &Self::FAccept);
    p.Field("StatusText", &Self::FStatusText);
    p.Command("NexCustomHeader", &Self::AddCustomHeader);
    p.Computed("CustomHeaders", &Self::GetCustomHeaders).Public();
}

} // namespace

void RegisterNetworkTools()
{
    RegisterZarnoClasses<TWGet, THTTP_POST>();
}

} // namespace kib::scripttools

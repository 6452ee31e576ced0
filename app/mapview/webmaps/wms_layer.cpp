#include "app/mapview/webmaps/wms_layer.h"

#include "app/mapview/webmaps/web_fetch.h"
#include "geo/layers/tile_layer.h"
#include "kernel/global_settings.h"
#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "kernel/values/list_elements.h"
#include "script/command_line.h"

#include <QXmlStreamReader>

namespace kib {
namespace {

constexpr QStringView kOws = u"http://www.opengis.net/ows/1.1";
/// Metres of a pixel by the standard that WMTS scale denominators assume.
constexpr double kStandardPixel = 0.00028;

/// An element of an XML document, with its children in order.
struct XmlNode {
    QString space;
    QString name;
    QString text;
    QXmlStreamAttributes attributes;
    std::vector<std::unique_ptr<XmlNode>> children;
    /// Whether its end was read: of a document damaged partway, the elements open at the damage are not.
    bool whole = false;

    /// The first child of that name; those of Title, Abstract, Identifier and SupportedCRS in the OWS space.
    const XmlNode* Child(const QString& childName) const
    {
        static const QStringList owsNames = {"Title", "Abstract", "Identifier", "SupportedCRS"};
        const bool ows = owsNames.contains(childName);
        for (const auto& child : children) {
            if (child->name == childName && (!ows || child->space == kOws))
                return child.get();
        }
        return nullptr;
    }
    QString ChildText(const QString& childName) const
    {
        const XmlNode* child = Child(childName);
        return child ? child->text.trimmed() : QString();
    }
    std::vector<const XmlNode*> All(const QString& childName) const
    {
        std::vector<const XmlNode*> found;
        for (const auto& child : children) {
            if (child->name == childName)
                found.push_back(child.get());
        }
        return found;
    }
};

/// The document's root element; null for a text that is no XML, and for one nested deeper than XmlMaxDepth,
/// which also says so in `tooDeep`. Of a document damaged or cut off partway, the elements read before the
/// damage, and `damagedLine` takes its line (else 0). The tree is freed by recursion, so its depth costs stack.
std::unique_ptr<XmlNode> ParseXml(const QByteArray& content, bool& tooDeep, qint64& damagedLine)
{
    QXmlStreamReader reader(content);
    std::unique_ptr<XmlNode> root;
    std::vector<XmlNode*> open;
    tooDeep = false;
    damagedLine = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            if (std::ssize(open) >= XmlMaxDepth) {
                tooDeep = true;
                return nullptr;
            }
            auto node = std::make_unique<XmlNode>();
            node->space = reader.namespaceUri().toString();
            node->name = reader.name().toString();
            node->attributes = reader.attributes();
            XmlNode* raw = node.get();
            if (open.empty())
                root = std::move(node);
            else
                open.back()->children.push_back(std::move(node));
            open.push_back(raw);
        } else if (reader.isEndElement()) {
            open.back()->whole = true;
            open.pop_back();
        } else if (reader.isCharacters() && !open.empty()) {
            open.back()->text += reader.text();
        }
    }
    if (reader.hasError())
        damagedLine = std::max<qint64>(reader.lineNumber(), 1);
    return root;
}

int IntegerOf(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

TStringListElement& StringList(TEntity& owner, const QString& name)
{
    return *owner.NamedPart<TStringListElement>(name);
}

void ReadLayer(const XmlNode& layer, TEntity& layersList, TStringListElement* lines)
{
    const QString identifier = layer.ChildText("Identifier");
    const QString title = layer.ChildText("Title");
    if (lines)
        lines->AddString(identifier + "~~" + title + "=" + title);
    auto* entity = layersList.AddNamed<TOwnerEntity>(identifier);
    for (const XmlNode* linkNode : layer.All("TileMatrixSetLink")) {
        const QString setName = linkNode->ChildText("TileMatrixSet");
        auto* link = entity->AddNamed<TGis_ZarnoTilesMatrixSetLink>(setName);
        for (const XmlNode* limitsNode : linkNode->All("TileMatrixSetLimits")) {
            auto* limits = New<TGis_ZarnoTilesMatrixSetLimits>().Release();
            limits->SetName("Limits - " + setName);
            link->SetLimits(limits);
            for (const XmlNode* matrixLimits : limitsNode->All("TileMatrixLimits")) {
                auto* entry = limits->AddNamed<TGis_ZarnoTilesMatrixLimits>(matrixLimits->ChildText("TileMatrix"));
                entry->FMinTileRow = IntegerOf(matrixLimits->ChildText("MinTileRow"));
                entry->FMaxTileRow = IntegerOf(matrixLimits->ChildText("MaxTileRow"));
                entry->FMinTileCol = IntegerOf(matrixLimits->ChildText("MinTileCol"));
                entry->FMaxTileCol = IntegerOf(matrixLimits->ChildText("MaxTileCol"));
            }
        }
    }
}

/// Only sets in S-JTSK are kept; the answer says whether this one was.
bool ReadMatrixSet(const XmlNode& setNode, TEntity& setList)
{
    const QString identifier = setNode.ChildText("Identifier");
    if (!setNode.ChildText("SupportedCRS").endsWith(":5514", Qt::CaseInsensitive))
        return false;
    auto* set = setList.AddNamed<TGis_ZarnoTilesMatrixSet>(identifier);
    set->FTileMatrixSet_ID = identifier;
    set->FEPSG = 5514;
    TDoubleRect extent = TDoubleRect::Empty();
    for (const XmlNode* node : setNode.All("TileMatrix")) {
        auto* matrix = set->AddNamed<TGis_ZarnoTilesMatrix>(node->ChildText("Identifier"));
        matrix->FMatrix_ID = matrix->GetName();
        matrix->FWMTS = true;
        matrix->FScale = StrToExtended(node->ChildText("ScaleDenominator"));
        const QString corner = node->ChildText("TopLeftCorner");
        const qsizetype space = corner.indexOf(' ');
        const double minX = StrToExtended(corner.left(space));
        const double maxY = space < 0 ? 0 : StrToExtended(corner.mid(space + 1).trimmed());
        matrix->FTileWidth = IntegerOf(node->ChildText("TileWidth"));
        matrix->FTileHeight = IntegerOf(node->ChildText("TileHeight"));
        matrix->FMatrixWidth = IntegerOf(node->ChildText("MatrixWidth"));
        matrix->FMatrixHeight = IntegerOf(node->ChildText("MatrixHeight"));
        const double pixel = matrix->FScale * kStandardPixel;
        const TDoubleRect box{minX, maxY - matrix->FTileHeight * pixel * matrix->FMatrixHeight,
                              minX + matrix->FTileWidth * pixel * matrix->FMatrixWidth, maxY};
        matrix->SetByDoubleRect(box);
        extent.Include(box);
    }
    if (set->MatrixCount() > 0)
        set->SetByDoubleRect(extent);
    return true;
}

} // namespace

KIB_PUBLISH(Tgis_WMSLayer, "e_WMS")
{
    p.Field("URL", &Self::FURL);
    p.Field("Version", &Self::FVersion);
    p.Field("Layers", &Self::FLayers);
    p.Field("Comment", &Self::FComment);
    p.Field("LibraryName", &Self::FLibraryName);
    p.Field("MaxWidth", &Self::FMaxWidth);
    p.Field("MaxHeight", &Self::FMaxHeight);
    p.Field("MinScale", &Self::FMinScale);
    p.Field("MaxScale", &Self::FMaxScale);
    p.Field("PNG", &Self::FPNG);
    p.Field("Transparent", &Self::FTransparent);
    p.Field("PNGFormat", &Self::FPNGFormat);
    p.Field("EPSG", &Self::FEPSG);
    p.Field("WMTS", &Self::FWMTS);
    p.Field("Layer", &Self::FLayer);
    p.Field("TileMatrixSetName", &Self::FTileMatrixSetName);
    p.Property("TileMatrixSetLink", &Self::GetTileMatrixSetLink, &Self::SetTileMatrixSetLink).NotStored();
    p.Command("LoadInfo", &Self::SetLoadInfo);
    p.Field("LoadTileMatrixOnly", &Self::FLoadTileMatrixOnly);
    p.Property("MinOfflinePix", &Self::GetMinOfflinePix, &Self::FMinOfflinePix);
    p.Field("AuthKey", &Self::FAuthKey);
    p.Field("Error", &Self::FError).NotStored();
}

double Tgis_WMSLayer::GetMinOfflinePix()
{
    if (FMinOfflinePix == 0)
        FMinOfflinePix = 1;
    return FMinOfflinePix;
}

TGis_ZarnoTilesMatrixSetLink* Tgis_WMSLayer::GetTileMatrixSetLink()
{
    if (!FTileMatrixSetLink)
        FTileMatrixSetLink = FindElementClass<TGis_ZarnoTilesMatrixSetLink>();
    return FTileMatrixSetLink;
}

void Tgis_WMSLayer::SetTileMatrixSetLink(TGis_ZarnoTilesMatrixSetLink* link)
{
    if (link != FTileMatrixSetLink)
        ExchangeFieldElement(FTileMatrixSetLink, link);
}

QString Tgis_WMSLayer::KeyPart() const
{
    return FAuthKey.isEmpty() ? QString() : "authkey=" + QueryValue(FAuthKey) + "&";
}

QString Tgis_WMSLayer::CoordinateSystem() const
{
    return FEPSG > 0 ? "EPSG:" + QString::number(FEPSG) : "EPSG:102067";
}

QString Tgis_WMSLayer::AxisKey() const
{
    if (FVersion.size() <= 2)
        return "srs";
    const QChar third = FVersion[2];
    const int minor = third.isDigit() ? third.digitValue() : 1;
    return minor > 2 ? "crs" : "srs";
}

void Tgis_WMSLayer::SetLoadInfo(bool /*load*/)
{
    // Breaks off as the script that asks does: Esc in the map window, or the progress window.
    const Ref<TCommandLine> script = TCommandLine::Running();
    LoadCapabilities([script] { return script && script->BreakWork(); });
}

QString Tgis_WMSLayer::ReadSettings() const
{
    return FURL + '\n' + FLayer + '\n' + FAuthKey;
}

void Tgis_WMSLayer::FindTileMatrixSetLink(const WebStop& stop)
{
    const bool changed = !FLinkSoughtFor.isEmpty() && FLinkSoughtFor != ReadSettings();
    if (!changed && GetTileMatrixSetLink())
        return;
    if (!changed && !FLinkSoughtFor.isEmpty() && !FLinkFound) {
        FError = kNoLink;
        return;
    }
    // A link of other settings is no link of these, whatever the read finds.
    if (changed)
        FTileMatrixSetLink = nullptr;
    FLoadTileMatrixOnly = true;
    LoadCapabilities(stop);
}

void Tgis_WMSLayer::LoadCapabilities(const WebStop& stop)
{
    if (!FWMTS)
        return;
    FError = kNoError;
    FFailure.clear();
    FLinkSoughtFor.clear();
    FLinkFound = false;
    const WebAnswer answer =
        FetchOverHttp(RequestAddress(FURL, KeyPart() + "service=WMTS&version=1.0.0&request=GetCapabilities"),
                      WebAsk::Capabilities, stop);
    if (!answer.delivered || answer.status >= 400) {
        FError = kFetchFailed;
        FFailure = answer.delivered
                       ? QString("Služba %1 odmítla dotaz: %2 %3")
                             .arg(AddressForMessages(FURL), QString::number(answer.status), answer.statusText)
                       : answer.statusText;
        if (!FAuthKey.isEmpty())
            FFailure.replace(FAuthKey, "***");
        return;
    }
    bool tooDeep = false;
    qint64 damagedLine = 0;
    std::unique_ptr<XmlNode> root = ParseXml(answer.body, tooDeep, damagedLine);
    // Only capabilities damaged partway are read up to the damage; any other document damaged is no XML.
    if (root && damagedLine > 0 && !root->name.contains("Capabilities", Qt::CaseInsensitive))
        root.reset();
    if (!root) {
        FError = kNoXml;
        FFailure = "Odpověď služby " + AddressForMessages(FURL) + " není XML";
        if (!tooDeep)
            return;
        const QString depth =
            QString("elementy XML jsou vnořeny příliš hluboko (více než %1 úrovní)").arg(XmlMaxDepth);
        FFailure += ", " + depth;
        // A layer that is drawn tells its failure itself, once; a read for the layer list says it here.
        if (!FLoadTileMatrixOnly)
            PostProtocolLine(QString("WMTS %1: schopnosti služby %2 nelze přečíst, %3")
                                 .arg(GetName(), AddressForMessages(FURL), depth));
        return;
    }
    if (!root->name.contains("Capabilities", Qt::CaseInsensitive)) {
        FError = kNoCapabilities;
        const QString refusal = ServiceRefusal(answer.body);
        FFailure = refusal.isEmpty() ? "Odpověď služby " + AddressForMessages(FURL) + " nejsou schopnosti WMTS"
                                     : "Služba " + AddressForMessages(FURL) + " odmítla dotaz: " + refusal;
        return;
    }

    auto& layersList = *NamedPart<TOwnerEntity>("_LayersList");
    auto& setList = *NamedPart<TOwnerEntity>("_TileMatrixSetList");
    layersList.FreeAll();
    setList.FreeAll();
    TStringListElement* lines = nullptr;
    if (!FLoadTileMatrixOnly) {
        lines = &StringList(*this, "_Layers");
        lines->FreeAll();
        StringList(*this, "_CheckedLayers").FreeAll();
        FVersion = root->attributes.value("version").toString();
        const XmlNode* service = root->Child("ServiceIdentification");
        const auto textOr = [&](const char* name) {
            const XmlNode* node = service ? service->Child(name) : nullptr;
            return node && node->whole ? node->text.trimmed() : QString("?");
        };
        FComment = textOr("Title") + " [" + textOr("Abstract") + "]";
    }

    int sjtskSets = 0;
    qsizetype layersRead = 0;
    if (const XmlNode* contents = root->Child("Contents")) {
        for (const auto& child : contents->children) {
            // A layer or a set that the damage cuts off is none: its links or levels may be missing.
            if (!child->whole)
                continue;
            if (child->name == "Layer") {
                ++layersRead;
                const QString identifier = child->ChildText("Identifier");
                if (!FLoadTileMatrixOnly || identifier == FLayer)
                    ReadLayer(*child, layersList, lines);
            } else if (child->name == "TileMatrixSet" && ReadMatrixSet(*child, setList)) {
                FEPSG = 5514;
                ++sjtskSets;
            }
        }
    }
    // Each link finds its set; those that find none are dropped.
    for (auto* set : setList.ElementsOf<TGis_ZarnoTilesMatrixSet>()) {
        for (auto* layer : layersList.ElementsOf<TOwnerEntity>()) {
            for (auto* link : layer->ElementsOf<TGis_ZarnoTilesMatrixSetLink>()) {
                if (link->GetName().compare(set->GetName(), Qt::CaseInsensitive) == 0)
                    link->SetMatrixSet(set);
            }
        }
    }
    for (auto* layer : layersList.ElementsOf<TOwnerEntity>())
        layer->FreeElementsIf([](TElement* element) {
            auto* link = As<TGis_ZarnoTilesMatrixSetLink>(element);
            return link && !link->GetMatrixSet();
        });
    // Of capabilities damaged partway, the sets may lie past the damage.
    if (sjtskSets == 0 && !FLoadTileMatrixOnly && damagedLine == 0)
        PostProtocolLine("WMTS " + GetName() + ": služba nenabízí žádnou sadu dlaždic v S-JTSK (EPSG:5514)");

    if (FLoadTileMatrixOnly) {
        auto* layer = As<TEntity>(layersList.FindElementName(FLayer));
        auto* link = layer ? layer->FindElementClass<TGis_ZarnoTilesMatrixSetLink>() : nullptr;
        // The link stays with its layer entity; the layer only points at it.
        FTileMatrixSetLink = link;
        if (!link && damagedLine > 0) {
            // The layer or its set may lie past the damage: a read that failed, and the next drawing reads again.
            FError = kNoXml;
            FFailure = DamagedCapabilities(FURL, damagedLine, 0);
            return;
        }
        FLinkSoughtFor = ReadSettings();
        FLinkFound = link != nullptr;
        if (!link) {
            FError = kNoLink;
            FFailure = "Služba " + AddressForMessages(FURL) +
                       (layer ? " nenabízí vrstvě " + FLayer + " sadu dlaždic v S-JTSK (EPSG:5514)"
                              : " nenabízí vrstvu " + FLayer);
        }
    } else if (damagedLine > 0) {
        // The layers read are offered, and the dialog says that others may be missing.
        FFailure = DamagedCapabilities(FURL, damagedLine, layersRead);
        if (layersRead == 0)
            FError = kNoXml;
    }
}

} // namespace kib

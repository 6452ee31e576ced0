/*
 * Links the maps of a project to their data, lets go of that data again, and ties the maps of one
 * collection into another. A reset runs downwards: the collection resets its maps, each map finds
 * its layers entity by path, and each layer then finds its data by name. User maps join only after
 * that. Connecting puts holders into the target's maps that refer to the source's layers, and
 * their names are built from the layer names, so a second run finds the first one's holders.
 */
#include "app/mapview/themes/thematic_maps.h"

#include "kernel/message.h"
#include "kernel/reflection/publisher.h"
#include "platform/core/collation.h"
#include "script/command_line.h"

namespace kib {
namespace {

constexpr const char* kConnect = "_CONNECT";

void AddOnce(TEntity& entity, TElement& element)
{
    if (!entity.Contains(&element))
        entity.AddElement(&element);
}

// A text layer and a drawn layer may bear the same name, so the text flag has to match as well.
TThematicLayer* FindNamesake(const TThematicMap& map, const TThematicLayer& layer)
{
    for (TThematicLayer* candidate : map.ElementsOf<TThematicLayer>()) {
        if (SameText(candidate->GetName(), layer.GetName()) && candidate->FAsText == layer.FAsText)
            return candidate;
    }
    return nullptr;
}

/// A new connection stands before the layer's namesake, or else after the place of the one made before.
void ConnectLayers(const TThematicMap& source, TThematicMap& target)
{
    // Take a target with A and B and a source with A, B and C. A's connection goes to 0 and next
    // becomes 2; B is now at 2, its connection takes that place and next becomes 4; C has no
    // namesake and goes to 4, the end.
    int next = 0;
    for (TThematicLayer* layer : source.ElementsOf<TThematicLayer>()) {
        // A layer Roads gives Roads_CONNECT, and its text layer Roads_CONNECT_txt, so the two keep
        // separate connections.
        const QString name = layer->GetName() + kConnect + (layer->FAsText ? "_txt" : "");
        auto* connection = As<TThematicConnection>(target.FindElementName(name));
        if (!connection) {
            const Owned<TThematicConnection> created = New<TThematicConnection>();
            connection = created;
            connection->SetName(name);
            connection->FConnectionType = TThematicConnection::kLayerConnection;

            const TThematicLayer* namesake = FindNamesake(target, *layer);
            const int position = namesake ? target.IndexOf(namesake) : std::min(next, target.Count());
            target.InsertElement(position, connection);
            next = position + (namesake ? 2 : 1);
        }
        AddOnce(*connection, *layer);
    }
}

// An empty collection counts as none, so connecting or disconnecting it does nothing.
TThematicMaps* AsFilledCollection(TElement* element)
{
    auto* maps = As<TThematicMaps>(element);
    return maps && !maps->NoElements() ? maps : nullptr;
}

} // namespace

KIB_PUBLISH(TThematicMapEntity, "e_ThematicMap")
{
    p.Field("LayersPath", &Self::FLayersPath);
    p.Field("Comment", &Self::FComment);
    p.Command("Reset", &Self::SetReset);
    p.Command("ClearIt", [](Self& self, bool clear) {
        if (clear)
            self.ReleaseData();
    });
    p.Command("Layers", &Self::FLayers).Public();
}

KIB_PUBLISH(TThematicMap, "e_ThematicMap")
{
    p.Command("NewLayer", &Self::AddLayer);
    p.Field("UserMap", &Self::FUserMap);
    p.Computed("LastLayer", &Self::GetLastLayer);
}

KIB_PUBLISH(TThematicConnection, "e_ThematicMap")
{
    p.Field("ConnectionType", &Self::FConnectionType);
}

KIB_PUBLISH(TThematicMaps, "e_ThematicMap")
{
    p.Field("Version", &Self::FVersion);
    p.Command("NewMap", &Self::AddMap);
    p.Field("UserMapsPath", &Self::FUserMapsPath);
    p.Field("MapName", &Self::FMapName);
    p.Computed("LastMap", &Self::GetLastMap);
    p.Computed("ActualMap", &Self::GetActualMap);
    p.Command("ConnectMaps", &Self::ConnectMaps);
    p.Command("DisConnectMaps", &Self::DisConnectMaps);
}

KIB_PUBLISH(TMapProfile, "e_ThematicMap")
{
    p.Field("MapName", &Self::FMapName);
    p.Field("Comment", &Self::FComment);
    p.Field("Time", &Self::FTime);
}

TEntity* TThematicMapEntity::FindEntity(const QString& path)
{
    return path.isEmpty() ? nullptr : FindZarnoEntity(this, path);
}

TThematicLayer* TThematicMap::AddLayer(const QString& name)
{
    // The one name serves both as the element's own name and as the key by which LinkTo finds the
    // data.
    auto* layer = AddNamed<TThematicLayer>(name);
    layer->FLayerName = name;
    return layer;
}

void TThematicMap::MoveLayer(TElement* layer, TElement* before)
{
    if (layer == before || !Contains(layer))
        return;
    // The index of the other child is taken after the moved one is out. With A, B, C, moving A
    // before C leaves B, C, finds C at 1 and gives B, A, C.
    TSuperList order = Elements();
    order.removeOne(layer);
    order.insert(Contains(before) ? order.indexOf(before) : order.size(), layer);
    ReorderElements(order);
}

void TThematicMap::SetReset(bool reset)
{
    FLayers = FindEntity(FLayersPath);
    if (!FLayers)
        PostProtocolLine("ThematicMap " + GetName() + ": Layers entity " + FLayersPath + " not found");
    // The layers are linked even if the entity was not found: a null makes them drop their old
    // data. The inherited reset follows, since it fits the rectangle to what the layers now hold.
    ForEach<TThematicLayer>([this](TThematicLayer& layer) { layer.LinkTo(FLayers); });
    Inherited::SetReset(reset);
}

void TThematicMap::ReleaseData()
{
    ForEach<TThematicLayer>([](TThematicLayer& layer) { layer.FreeAll(); });
    ForEach<TThematicConnection>([this](TThematicConnection& connection) {
        // Connections of a positive type are only emptied and so keep their place in the drawing
        // order; those of type 0 are removed from the map.
        if (connection.FConnectionType > 0)
            connection.ReleaseData();
        else
            FreeElement(&connection);
    });
}

// The argument is ignored. Layer connections do nothing here, as their layers are linked by the
// maps that own them.
void TThematicConnection::SetReset(bool /*reset*/)
{
    if (FConnectionType != kLayerConnection)
        ForEach<TThematicMaps>([](TThematicMaps& maps) { maps.SetReset(true); });
}

TThematicMap* TThematicMaps::AddMap(const QString& name)
{
    auto* map = AddNamed<TThematicMap>(name);
    // The path is copied once, so a later change of the collection's path does not reach maps made
    // before.
    map->FLayersPath = FLayersPath;
    return map;
}

void TThematicMaps::SetReset(bool reset)
{
    if (!reset)
        return;
    ForEach<TThematicMap>([](TThematicMap& map) { map.SetReset(true); });
    Inherited::SetReset(true);
    if (const TEntity* userMaps = FindEntity(FUserMapsPath))
        TakeUserMaps(*userMaps);
}

// A map is marked and linked before the names are compared, even if it is then left out. Only an
// own map that is itself a user map keeps a namesake out; a project map of the same name does not.
void TThematicMaps::TakeUserMaps(const TEntity& userMaps)
{
    userMaps.ForEach<TThematicMap>([this](TThematicMap& map) {
        if (Contains(&map))
            return;
        map.FUserMap = true;
        map.SetReset(true);
        // The project's file brings a copy of each user map that it was saved with.
        const bool present = std::ranges::any_of(ElementsOf<TThematicMap>(), [&](const TThematicMap* own) {
            return own->FUserMap && SameText(own->GetName(), map.GetName());
        });
        if (!present)
            AddAndUpdateRect(&map);
    });
}

void TThematicMaps::ReleaseData()
{
    ForEach<TThematicMap>([](TThematicMap& map) { map.ReleaseData(); });
    ForEach<TThematicConnection>([](TThematicConnection& connection) { connection.ReleaseData(); });
}

// Maps that the source has and this collection lacks are created here. Repeating the call adds
// nothing twice.
void TThematicMaps::ConnectMaps(TElement* other)
{
    TThematicMaps* source = AsFilledCollection(other);
    if (!source || source == this)
        return;
    for (const TThematicMap* map : source->ElementsOf<TThematicMap>()) {
        TThematicMap* target = FindMap(map->GetName());
        ConnectLayers(*map, target ? *target : *AddMap(map->GetName()));
    }
    AddOnce(*NamedPart<TThematicConnection>(kConnect), *source);
}

// Only the references go. The emptied connections stay in their maps, where a later ConnectMaps
// finds them by name and fills them at the same place.
void TThematicMaps::DisConnectMaps(TElement* other)
{
    TThematicMaps* source = AsFilledCollection(other);
    if (!source)
        return;
    for (const TThematicMap* map : source->ElementsOf<TThematicMap>()) {
        if (const TThematicMap* target = FindMap(map->GetName())) {
            for (TThematicConnection* connection : target->ElementsOf<TThematicConnection>())
                connection->RemoveElementsIf([map](TElement* layer) { return map->Contains(layer); });
        }
    }
    if (auto* connection = FindElementClass<TThematicConnection>())
        connection->RemoveElement(source);
}

} // namespace kib

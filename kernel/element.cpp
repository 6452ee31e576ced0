#include "kernel/element.h"

#include "kernel/entity.h"
#include "kernel/message.h"
#include "kernel/model_file/value_stream.h"
#include "kernel/reflection/properties.h"
#include "kernel/reflection/publisher.h"
#include "kernel/text/string_utils.h"
#include "platform/core/date_time.h"
#include "platform/core/error.h"
#include "platform/core/prompt.h"

#include <limits>

namespace kib {

bool Life_Cycle_Watch = false;
TDateTime Life_Cycle_WatchTime = 0;
Ref<TElement> TestedElement;

namespace {

/// -1 is the ID of a new element and -2 means "embedded" in a model file.
constexpr int kFirstMark = -3;
int currentMark = kFirstMark;

constexpr TDateTime kMillisecond = 1.0 / (24 * 60 * 60 * 1000);

TDateTime EndOfMonth(int year, int month)
{
    return FromQDate(ToQDate(EncodeDate(year, month, 1)).addMonths(1)) - kMillisecond;
}

quint16 YearOrZero(TDateTime date)
{
    return date == 0 ? 0 : YearOf(date);
}

quint16 MonthOrZero(TDateTime date)
{
    return date == 0 ? 0 : MonthOf(date);
}

void SetStartYear(TElement& element, quint16 year)
{
    if (element.Life_Cycle_Is_Implemented())
        element.SetLife_Cycle_Start(EncodeDate(year, 1, 1));
}

void SetEndYear(TElement& element, quint16 year)
{
    if (element.Life_Cycle_Is_Implemented())
        element.SetLife_Cycle_End(EndOfMonth(year, 12));
}

void SetStartMonth(TElement& element, quint16 month)
{
    if (const int year = YearOrZero(element.GetLife_Cycle_Start()))
        element.SetLife_Cycle_Start(EncodeDate(year, month, 1));
}

void SetEndMonth(TElement& element, quint16 month)
{
    if (const int year = YearOrZero(element.GetLife_Cycle_End()))
        element.SetLife_Cycle_End(EndOfMonth(year, month));
}

/// Handlers may change the owners, or free some.
std::vector<Ref<TEntity>> SnapshotOfOwners(const TElement& element)
{
    return {element.Owners().begin(), element.Owners().end()};
}

} // namespace

KIB_PUBLISH(TElement, "Elements")
{
    p.Field("ID", &TElement::FID).NotStored();
    p.Property("Name", &TElement::GetName, &TElement::SetName).StoredIf(&TElement::StoreName);
    p.Computed("OwnersCount", &TElement::GetOwnersCount);
    p.Computed("Size", &TElement::GetInstanceSize);
    p.Computed("WholeSize", &TElement::GetWholeSize);
    p.Computed("_ClassName", &TElement::ClassName);
    p.Property("Life_Cycle_Start", &TElement::GetLife_Cycle_Start, &TElement::SetLife_Cycle_Start)
        .StoredIf(&TElement::Life_Cycle_Start_Store);
    p.Property("Life_Cycle_End", &TElement::GetLife_Cycle_End, &TElement::SetLife_Cycle_End)
        .StoredIf(&TElement::Life_Cycle_End_Store);

    const auto startYear = [](TElement& e) { return YearOrZero(e.GetLife_Cycle_Start()); };
    const auto startMonth = [](TElement& e) { return MonthOrZero(e.GetLife_Cycle_Start()); };
    const auto endYear = [](TElement& e) { return YearOrZero(e.GetLife_Cycle_End()); };
    const auto endMonth = [](TElement& e) { return MonthOrZero(e.GetLife_Cycle_End()); };
    p.Property("Life_Cycle_Start_Year", startYear, SetStartYear).NotStored();
    p.Property("Life_Cycle_Start_Month", startMonth, SetStartMonth).NotStored();
    p.Property("Life_Cycle_End_Year", endYear, SetEndYear).NotStored();
    p.Property("Life_Cycle_End_Month", endMonth, SetEndMonth).NotStored();
    p.Computed("Life_Cycle_Alive", &TElement::Life_Cycle_Is_Alive);
    p.Computed("Life_Cycle_Implemented", &TElement::Life_Cycle_Is_Implemented);
    p.Computed("LastPropertyIndex", &TElement::LastPropertyIndex).Public();
}

KIB_PUBLISH(TNameElement, "Elements") {}
KIB_PUBLISH(TOwnerElement, "Elements") {}
KIB_PUBLISH(TYouShallNotPass, "Elements") {}

KIB_PUBLISH(TAliasElement, "Elements")
{
    p.Field("Element", &TAliasElement::FElement).Public();
}

const QString& TElement::ClassName() const
{
    return Class().Name();
}

QString TElement::GetName() const
{
    return ClassName();
}

void TElement::SetName(const QString& /*name*/) {}

Owned<TElement> TElement::CreateEnvelope()
{
    Owned<TElement> envelope = Class().NewBlank();
    envelope->SetID(0);
    envelope->SetName("Obálka: " + GetName());
    return envelope;
}

bool TElement::HasPropertyByName(const QString& name)
{
    return Class().FindProperty(name) != nullptr;
}

Value TElement::GetPropertyByName(const QString& name)
{
    const PropertyInfo* property = Class().FindProperty(name);
    return property ? ReadPropertyValue(*this, *property) : Value();
}

bool TElement::SetPropertyByName(const QString& name, const Value& value)
{
    const PropertyInfo* property = Class().FindProperty(name);
    if (property)
        WritePropertyValue(*this, *property, value);
    return property != nullptr;
}

QString TElement::GetPropertyStringByName(const QString& name)
{
    return GetPropertyByName(name).ToText();
}

double TElement::GetPropertyFloatByName(const QString& name)
{
    return GetPropertyByName(name).ToFloat();
}

int TElement::GetPropertyLongIntByName(const QString& name)
{
    return static_cast<int>(GetPropertyByName(name).ToInteger());
}

bool TElement::GetPropertyBooleanByName(const QString& name)
{
    return GetPropertyByName(name).ToBoolean();
}

TElement* TElement::GetPropertyElementByName(const QString& name)
{
    return As<TElement>(GetPropertyByName(name).ToObject());
}

void TElement::SetPropertyStringByName(const QString& name, const QString& value)
{
    SetPropertyByName(name, value);
}

void TElement::SetPropertyFloatByName(const QString& name, double value)
{
    SetPropertyByName(name, value);
}

void TElement::SetPropertyLongIntByName(const QString& name, int value)
{
    SetPropertyByName(name, value);
}

void TElement::SetPropertyBooleanByName(const QString& name, bool value)
{
    SetPropertyByName(name, BoolToStr(value));
}

int TElement::LastPropertyIndex() const
{
    return GetPropCount(this) - 1;
}

Value TElement::CallMethodByName(const QString& name, std::initializer_list<Value> arguments)
{
    const MethodInfo* method = Class().FindMethod(name);
    if (!method)
        throw Error(ClassName() + " nemá metodu " + name);
    return method->Invoke(*this, arguments);
}

void TElement::HandleMessage(TZarnoMessage& /*message*/, bool& /*handled*/) {}

void TElement::OwnersHandleMessage(TZarnoMessage& message, bool& handled)
{
    for (const Ref<TEntity>& owner : SnapshotOfOwners(*this)) {
        try {
            if (owner)
                owner->HandleMessage(message, handled);
        } catch (const std::exception& error) {
            ReportFailure();
            ShowError(QString::number(message.FMessage) + '\n' + ErrorText(error));
        }
        if (handled)
            break;
    }
    handled = true;
}

void TElement::PostMsg(int code, TElement* receiver, TElement* data)
{
    Post(New<TZarnoMessage>(code, this, receiver, data));
}

void TElement::SendMsg(int code, TElement* receiver, TElement* data)
{
    Send(New<TZarnoMessage>(code, this, receiver, data));
}

void TElement::PostTextMsg(int code, const QString& text, TElement* receiver)
{
    Post(New<TZarnoTextMessage>(code, this, receiver, text));
}

void TElement::PostMsgToOwners(int code, TElement* data)
{
    for (TEntity* owner : Owners())
        PostMsg(code, owner, data);
}

void TElement::SendMsgToOwners(int code, TElement* data)
{
    const Ref<TElement> self = this;
    const Ref<TElement> liveData = data;
    for (const Ref<TEntity>& owner : SnapshotOfOwners(*this)) {
        if (self && owner)
            SendMsg(code, owner, liveData);
    }
}

void TElement::PostTextMsgToOwners(int code, const QString& text)
{
    for (TEntity* owner : Owners())
        PostTextMsg(code, text, owner);
}

void TElement::ResetID()
{
    ResetBaseID();
    ResetIDs();
}

void TElement::ResetIDs()
{
    FID = BaseID();
}

int TElement::GetInstanceSize() const
{
    return static_cast<int>(Class().InstanceSize());
}

int TElement::GetWholeSize()
{
    ResetBaseID();
    return GetWholeSizes();
}

int TElement::GetWholeSizes()
{
    FID = BaseID();
    return GetInstanceSize();
}

bool TElement::Life_Cycle_Is_Alive() const
{
    if (!Life_Cycle_Watch || Life_Cycle_WatchTime == 0 || !Life_Cycle_Is_Implemented())
        return true;
    const TDateTime start = GetLife_Cycle_Start();
    const TDateTime end = GetLife_Cycle_End();
    if (start == 0 && end == 0)
        return true;
    return start <= Life_Cycle_WatchTime && (end == 0 || Life_Cycle_WatchTime <= end);
}

void TElement::Load(ValueReader& reader, const ElementIndex& /*index*/)
{
    FID = reader.ReadInteger();
}

void TElement::Save(ValueWriter& writer)
{
    writer.WriteString(ClassName());
    writer.WriteInteger(FID);
}

TElement* TElement::LoadElement(ValueReader& reader, const ElementIndex& index)
{
    const int number = reader.ReadInteger();
    if (number >= std::ssize(index))
        reader.Fail("odkaz na neexistující element");
    return number < 0 ? nullptr : index[number].Get();
}

void TElement::SaveElement(const TElement* element, ValueWriter& writer)
{
    writer.WriteInteger(element ? element->GetID() : -1);
}

TElement* ElementOfHandle(qint64 handle)
{
    return As<TElement>(ObjectOfHandle(handle));
}

int BaseID()
{
    return currentMark;
}

void ResetBaseID()
{
    currentMark = currentMark == std::numeric_limits<int>::min() ? kFirstMark : currentMark - 1;
}

void CheckTestedElement()
{
    if (TestedElement.Expired() || (TestedElement && TestedElement->NoOwners()))
        ShowMessage("Test ... chyba !!!");
}

QString TNameElement::GetName() const
{
    return FName.isEmpty() ? ClassName() : FName;
}

int TNameElement::GetInstanceSize() const
{
    return Inherited::GetInstanceSize() + static_cast<int>(FName.size()) + 1;
}

void TNameElement::Load(ValueReader& reader, const ElementIndex& index)
{
    Inherited::Load(reader, index);
    FName = reader.ReadString();
}

void TNameElement::Save(ValueWriter& writer)
{
    Inherited::Save(writer);
    writer.WriteString(FName);
}

} // namespace kib

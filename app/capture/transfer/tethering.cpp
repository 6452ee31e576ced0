/*
 * Keeps a direct channel to one nearby partner on top of a TetheringTransport. NajdiZarizeni
 * starts a chain that runs through the transport's callbacks: found managers are paired, their
 * profiles arrive, NactiProfily notes the first one, and OnDiscoveryEnd tells the owner. Sending
 * connects on demand and addresses the partner by its profile text. The pripojeno flag carries the
 * connection state between these steps.
 */
#include "app/capture/transfer/tethering.h"

#include "platform/core/file_error_reason.h"
#include "platform/core/prompt.h"

#include <QFile>
#include <QMessageAuthenticationCode>

namespace kib {

QByteArray ChallengeAnswer(const QString& password, const QByteArray& challenge)
{
    return QMessageAuthenticationCode::hash(challenge, password.toUtf8(), QCryptographicHash::Sha256);
}

TTetheringSpravce::TTetheringSpravce(const QString& profileText, const QString& password,
                                     std::unique_ptr<TetheringTransport> transport)
    : FTransport(std::move(transport)), FProfileText(profileText), FPassword(password)
{
    // The callbacks capture this and are set before SetEnabled, so an event raised on enabling
    // already finds its handler.
    FTransport->onManagersDiscovered = [this](const auto& managers) { EndManagersDiscovery(managers); };
    FTransport->onProfilesDiscovered = [this] { EndProfilesDiscovery(); };
    FTransport->onChallenge = [this](const QByteArray& challenge) { return ChallengeAnswer(FPassword, challenge); };
    FTransport->onRemoteShutdown = [this](const QString& id) { RemoteManagerShutdown(id); };
    FTransport->SetAdapter("Network");
    FTransport->SetEnabled(true);
}

TTetheringSpravce::~TTetheringSpravce()
{
    ZrusSpravce();
}

void TTetheringSpravce::ZrusSpravce()
{
    pripojeno = false;
    // The destructor comes here again after an explicit call, when the transport is already gone.
    if (!FTransport)
        return;
    FTransport->SetEnabled(false);
    FTransport.reset();
}

void TTetheringSpravce::SetBT(bool bluetooth)
{
    if (bluetooth == FBT)
        return;
    FBT = bluetooth;
    FTransport->SetEnabled(false);
    FTransport->SetAdapter(bluetooth ? "Bluetooth" : "Network");
    FTransport->SetEnabled(true);
}

void TTetheringSpravce::NajdiZarizeni()
{
    const QList<TetheringTransport::Manager> paired = FTransport->PairedManagers();
    // The list is a local copy, so unpairing cannot disturb the loop.
    for (qsizetype i = paired.size() - 1; i >= 0; --i)
        FTransport->Unpair(paired[i].id);
    FTransport->DiscoverManagers();
}

void TTetheringSpravce::EndManagersDiscovery(const QList<TetheringTransport::Manager>& managers)
{
    for (const auto& manager : managers)
        if (manager.text == kManagerText)
            FTransport->Pair(manager.id);
}

void TTetheringSpravce::EndProfilesDiscovery()
{
    NactiProfily();
    if (OnDiscoveryEnd)
        OnDiscoveryEnd();
}

void TTetheringSpravce::RemoteManagerShutdown(const QString& managerId)
{
    if (OnRemoteManagerShutdown)
        OnRemoteManagerShutdown(*this, managerId);
    // Runs after the owner's handler, so a shutdown also clears pripojeno, rereads the profiles
    // and ends in OnDiscoveryEnd.
    EndProfilesDiscovery();
}

void TTetheringSpravce::NactiProfily()
{
    // With the flag cleared, the next send connects afresh to whichever profile is first now.
    pripojeno = false;
    const auto profiles = FTransport->RemoteProfiles();
    FVzdalenyProfil = profiles.isEmpty() ? QString() : profiles.first().text;
}

std::optional<TetheringTransport::Profile> TTetheringSpravce::Partner(const QString& profileText) const
{
    const auto profiles = FTransport->RemoteProfiles();
    // Only the first profile counts: with A and B on offer, asking for B gives no partner.
    if (profiles.isEmpty() || profiles.first().text != profileText)
        return std::nullopt;
    return profiles.first();
}

bool TTetheringSpravce::Pripoj(const QString& profileText, bool fireEvent)
{
    if (const auto partner = Partner(profileText))
        pripojeno = FTransport->Connect(*partner);
    if (fireEvent && OnConnected)
        OnConnected();
    return pripojeno;
}

bool TTetheringSpravce::EnsureConnected()
{
    const auto profiles = FTransport->RemoteProfiles();
    // True with no profiles means only that there is nothing to connect; the sender's own Partner
    // lookup then finds nobody and the send returns false.
    if (pripojeno || profiles.isEmpty())
        return true;
    // Passing false keeps this implicit connect from raising OnConnected.
    return Pripoj(profiles.first().text, false);
}

bool TTetheringSpravce::PosliText(const QString& description, const QString& text, const QString& profileText)
{
    if (!EnsureConnected())
        return false;
    const auto partner = Partner(profileText);
    return partner && FTransport->SendString(*partner, description, text);
}

bool TTetheringSpravce::PosliSoubor(const QString& description, const QString& path, const QString& profileText)
{
    if (!EnsureConnected())
        return false;
    if (!QFile::exists(path)) {
        ShowError("Chybí soubor k poslání: " + path);
        return false;
    }
    const auto partner = Partner(profileText);
    if (!partner)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(QString("Nelze číst soubor \"%1\": %2").arg(path, FileErrorReason(file.errorString())));
        return false;
    }
    // The file is a local that closes on return, so the transport has to finish reading it within
    // this call.
    return FTransport->SendStream(*partner, description, file);
}

} // namespace kib

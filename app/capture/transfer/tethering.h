#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;

namespace kib {

/// What a direct channel to a nearby device needs of the network or Bluetooth below it. Managers find
/// each other, pair, and then offer application profiles that can be connected and sent resources.
class TetheringTransport {
public:
    struct Manager {
        QString id;
        QString text;
    };
    struct Profile {
        QString managerId;
        QString text;
    };

    virtual ~TetheringTransport() = default;

    virtual void SetEnabled(bool enabled) = 0;
    /// "Network" or "Bluetooth".
    virtual void SetAdapter(const QString& adapter) = 0;
    /// Answers through onManagersDiscovered.
    virtual void DiscoverManagers() = 0;
    virtual QList<Manager> PairedManagers() const = 0;
    virtual void Unpair(const QString& managerId) = 0;
    /// Pairing proves on both sides that the other knows the password, by answering a random
    /// challenge with a keyed hash (onChallenge); the password itself never leaves either side.
    /// Answers with the remote's profiles through onProfilesDiscovered.
    virtual bool Pair(const QString& managerId) = 0;
    virtual QList<Profile> RemoteProfiles() const = 0;
    virtual bool Connect(const Profile& profile) = 0;
    virtual bool SendString(const Profile& profile, const QString& description, const QString& text) = 0;
    virtual bool SendStream(const Profile& profile, const QString& description, QIODevice& stream) = 0;

    std::function<void(const QList<Manager>&)> onManagersDiscovered;
    std::function<void()> onProfilesDiscovered;
    /// The keyed answer to a pairing challenge.
    std::function<QByteArray(const QByteArray& challenge)> onChallenge;
    std::function<void(const QString& managerId)> onRemoteShutdown;
};

/// The answer to a pairing challenge: HMAC-SHA256 of the challenge under the password.
QByteArray ChallengeAnswer(const QString& password, const QByteArray& challenge);

/// A direct channel to the field application: it finds the managers of our kind, pairs with them, takes
/// the first remote profile as the partner and sends it texts and files.
class TTetheringSpravce {
public:
    static constexpr const char* kManagerText = "ZvetTetheringManager";

    /// Creates the manager with its password and the profile.
    TTetheringSpravce(const QString& profileText, const QString& password,
                      std::unique_ptr<TetheringTransport> transport);
    ~TTetheringSpravce();
    void ZrusSpravce();

    void SetBT(bool bluetooth);
    bool GetBT() const { return FBT; }
    void NajdiZarizeni();
    bool Pripoj(const QString& profileText, bool fireEvent);
    bool PosliText(const QString& description, const QString& text, const QString& profileText);
    bool PosliSoubor(const QString& description, const QString& path, const QString& profileText);
    /// The first remote profile becomes the partner; with none there is no partner.
    void NactiProfily();

    QString GetVzdalenyProfil() const { return FVzdalenyProfil; }
    void SetVzdalenyProfil(const QString& profile) { FVzdalenyProfil = profile; }
    bool Pripojeno() const { return pripojeno; }
    QString ProfileText() const { return FProfileText; }
    TetheringTransport& Transport() { return *FTransport; }

    std::function<void()> OnDiscoveryEnd;
    std::function<void()> OnConnected;
    std::function<void(TTetheringSpravce& sender, const QString& managerId)> OnRemoteManagerShutdown;

private:
    void EndManagersDiscovery(const QList<TetheringTransport::Manager>& managers);
    void EndProfilesDiscovery();
    void RemoteManagerShutdown(const QString& managerId);
    /// The first remote profile when it is the one named.
    std::optional<TetheringTransport::Profile> Partner(const QString& profileText) const;
    bool EnsureConnected();

    std::unique_ptr<TetheringTransport> FTransport;
    QString FProfileText;
    QString FPassword;
    bool pripojeno = false;
    QString FVzdalenyProfil;
    bool FBT = false;
};

} // namespace kib

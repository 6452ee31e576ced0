/*
 * Joins two transports within one process, so that what one sends lands directly in the other's
 * received list. Link comes first, then Pair, Connect and the sends, each of which fails if an
 * earlier step is missing. Pairing and shutting down change the flags of both ends.
 */
#include "app/capture/transfer/loopback_tethering.h"

#include <QIODevice>
#include <QRandomGenerator>

namespace kib {

LoopbackTethering::LoopbackTethering(QString id, QString managerText, QString profileText)
    : id_(std::move(id)), managerText_(std::move(managerText)), profileText_(std::move(profileText))
{
}

// Neither end owns the other, so both must stay alive while either is in use.
void LoopbackTethering::Link(LoopbackTethering& a, LoopbackTethering& b)
{
    a.peer_ = &b;
    b.peer_ = &a;
}

// Callers also rely on this as the null check for peer_ before they read its id.
bool LoopbackTethering::Reaches() const
{
    return enabled_ && peer_ && peer_->enabled_ && peer_->adapter_ == adapter_;
}

void LoopbackTethering::DiscoverManagers()
{
    QList<Manager> found;
    if (Reaches())
        found.append({peer_->id_, peer_->managerText_});
    if (onManagersDiscovered)
        onManagersDiscovered(found);
}

QList<TetheringTransport::Manager> LoopbackTethering::PairedManagers() const
{
    if (!paired_ || !peer_)
        return {};
    return {{peer_->id_, peer_->managerText_}};
}

void LoopbackTethering::Unpair(const QString& managerId)
{
    if (peer_ && managerId == peer_->id_) {
        paired_ = connected_ = false;
        peer_->paired_ = peer_->connected_ = false;
    }
}

// Both sides answer the same random challenge through their own handlers, and the proof holds if
// the answers match. The wire log gets the challenge and the prover's answer only.
bool LoopbackTethering::Proves(LoopbackTethering& prover, LoopbackTethering& verifier)
{
    QByteArray challenge(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(challenge.begin(), challenge.end());
    if (!prover.onChallenge || !verifier.onChallenge)
        return false;
    const QByteArray answer = prover.onChallenge(challenge);
    wire << challenge << answer;
    return answer == verifier.onChallenge(challenge);
}

bool LoopbackTethering::Pair(const QString& managerId)
{
    if (!Reaches() || managerId != peer_->id_)
        return false;
    // Each end must prove itself to the other; if the first proof fails, the second is not tried.
    // A failure also ends an earlier pairing on both ends.
    paired_ = Proves(*peer_, *this) && Proves(*this, *peer_);
    peer_->paired_ = paired_;
    if (paired_ && onProfilesDiscovered)
        onProfilesDiscovered();
    return paired_;
}

QList<TetheringTransport::Profile> LoopbackTethering::RemoteProfiles() const
{
    if (!paired_ || !peer_)
        return {};
    return {{peer_->id_, peer_->profileText_}};
}

bool LoopbackTethering::Connect(const Profile& profile)
{
    // A failed attempt also drops an existing connection. Only this end becomes connected.
    connected_ = paired_ && Reaches() && profile.managerId == peer_->id_;
    return connected_;
}

bool LoopbackTethering::SendString(const Profile& profile, const QString& description, const QString& text)
{
    // Reach is checked again, since the peer may have shut down after Connect.
    if (!connected_ || !Reaches() || profile.managerId != peer_->id_)
        return false;
    peer_->received.append({description, text.toUtf8()});
    return true;
}

bool LoopbackTethering::SendStream(const Profile& profile, const QString& description, QIODevice& stream)
{
    if (!connected_ || !Reaches() || profile.managerId != peer_->id_)
        return false;
    peer_->received.append({description, stream.readAll()});
    return true;
}

void LoopbackTethering::ShutDown()
{
    LoopbackTethering* other = peer_;
    enabled_ = paired_ = connected_ = false;
    if (!other)
        return;
    // The peer's flags are cleared before its handler runs, so the handler already finds the link
    // down.
    other->paired_ = other->connected_ = false;
    if (other->onRemoteShutdown)
        other->onRemoteShutdown(id_);
}

} // namespace kib

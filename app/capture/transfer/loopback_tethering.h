#pragma once

#include "app/capture/transfer/tethering.h"

#include <QSet>

namespace kib {

/// Two tethering endpoints in one process, joined to each other: a stand-in for the network when no
/// device is near, and the peer of the channel's tests.
class LoopbackTethering : public TetheringTransport {
public:
    LoopbackTethering(QString id, QString managerText, QString profileText);
    /// Joins the two both ways.
    static void Link(LoopbackTethering& a, LoopbackTethering& b);

    void SetEnabled(bool enabled) override { enabled_ = enabled; }
    void SetAdapter(const QString& adapter) override { adapter_ = adapter; }
    void DiscoverManagers() override;
    QList<Manager> PairedManagers() const override;
    void Unpair(const QString& managerId) override;
    bool Pair(const QString& managerId) override;
    QList<Profile> RemoteProfiles() const override;
    bool Connect(const Profile& profile) override;
    bool SendString(const Profile& profile, const QString& description, const QString& text) override;
    bool SendStream(const Profile& profile, const QString& description, QIODevice& stream) override;

    /// The other side goes away.
    void ShutDown();

    struct Resource {
        QString description;
        QByteArray data;
    };
    QList<Resource> received;
    /// The bytes that crossed the link while pairing.
    QList<QByteArray> wire;

private:
    bool Reaches() const;
    /// Whether the other side answers the challenge as we would.
    bool Proves(LoopbackTethering& prover, LoopbackTethering& verifier);

    LoopbackTethering* peer_ = nullptr;
    QString id_;
    QString managerText_;
    QString profileText_;
    QString adapter_ = "Network";
    bool enabled_ = false;
    bool paired_ = false;
    bool connected_ = false;
};

} // namespace kib

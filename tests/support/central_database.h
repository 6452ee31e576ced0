#pragma once

// A database of its own on the test PostgreSQL server, which ./test.sh starts and names by the port in
// KIB_TEST_POSTGRES_PORT, reached through ODBC as a data source of that name.

#include "app/codelists/central/central_tables.h"
#include "platform/core/error.h"
#include "platform/core/login.h"
#include "tests/support/test_servers.h"
#include "tests/support/test_support.h"

#include <QProcess>
#include <QUuid>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace kib::test {

class CentralDatabase {
public:
    /// Why the server cannot be used, or nothing.
    static QString Missing()
    {
        if (qEnvironmentVariable("KIB_TEST_POSTGRES_PORT").isEmpty())
            return "The test PostgreSQL server is not running (KIB_TEST_POSTGRES_PORT is not set; "
                   "./test.sh starts it)";
        return {};
    }

    /// The tables of the central plan database, new and empty, in one of the two databases of the test
    /// process, which the data sources CentralTest and CentralSecond reach.
    explicit CentralDatabase(bool second = false) : source_(second ? "CentralSecond" : "CentralTest")
    {
        name_ = Sources().names.at(second ? 1 : 0);
        Psql(name_, "DROP SCHEMA public CASCADE; CREATE SCHEMA public;\n" + CentralSchemaSql());
    }

    /// The SQLite file that the data source CentralLax reaches through SQLite's driver, emptied: a central
    /// database of a server that keeps a text in a number column as it was given, made by the caller.
    static QString LaxFile()
    {
        const QString& file = Sources().laxFile;
        QFile::remove(file);
        return file;
    }
    static Login LaxLogin() { return {.userName = "kib", .password = "", .alias = "CentralLax"}; }

    /// The data source CentralSilent: a port on the loopback whose listener takes connections and never
    /// answers, as a hung server does.
    static Login SilentLogin()
    {
        Sources();
        return {.userName = "kib", .password = "", .alias = "CentralSilent"};
    }

    /// The data source CentralUnresolved: a server named by a host name, which only a resolver can tell.
    static Login UnresolvedLogin()
    {
        Sources();
        return {.userName = "kib", .password = "", .alias = "CentralUnresolved"};
    }
    static QString UnresolvedHost() { return "central.kib-test.example"; }
    /// The data source CentralNamed: the database of CentralTest on the test server, named by that host name,
    /// which a resolver of the test's own answers with 127.0.0.1.
    static Login NamedLogin(const QString& userName, const QString& password)
    {
        Sources();
        return {.userName = userName, .password = password, .alias = "CentralNamed"};
    }
    /// The same name as an Oracle's data source gives it, a TNS name that its driver resolves, not the system.
    static Login TnsNameLogin()
    {
        Sources();
        return {.userName = "kib", .password = "", .alias = "CentralTnsName"};
    }

    /// Data sources whose servers answer wrong: one speaks another protocol (an HTTP server's refusal), one
    /// closes each connection as soon as it takes it.
    static Login OtherProtocolLogin()
    {
        Sources();
        return {.userName = "kib", .password = "", .alias = "CentralOtherProtocol"};
    }
    static Login ClosingLogin()
    {
        Sources();
        return {.userName = "kib", .password = "", .alias = "CentralClosing"};
    }

    /// Runs the statements; what they print comes back, one line a row, values parted by '|'.
    QString Sql(const QString& statements) const { return Psql(name_, statements); }

    /// A row of the table with the columns given, the others null.
    void Insert(const QString& table, const std::map<QString, QString>& values) const
    {
        QStringList columns, texts;
        for (const auto& [column, value] : values) {
            columns << column;
            texts << "'" + QString(value).replace("'", "''") + "'";
        }
        Sql("INSERT INTO " + table + " (" + columns.join(", ") + ") VALUES (" + texts.join(", ") + ")");
    }

    /// The login that the tests answer with: the data source and the server's trusted user.
    QString Name() const { return name_; }

    Login TestLogin() const { return {.userName = "kib", .password = "", .alias = source_}; }

private:
    struct DataSources {
        QStringList names;
        QString laxFile;
    };

    /// The databases of the test process and their data sources. The driver manager keeps what it read of
    /// its ini file, so the process makes them and the file once.
    static const DataSources& Sources()
    {
        static const DataSources sources = [] {
            static const TempFolder folder;
            // The driver manager never frees what its ini library has read; while that library stays loaded,
            // nothing is lost.
            dlopen("libodbcinst.so.2", RTLD_NOW | RTLD_NODELETE);
            DataSources made{{}, folder.Path("lax.s3db")};
            QString ini;
            for (const char* source : {"CentralTest", "CentralSecond"}) {
                made.names << "kib_" + QUuid::createUuid().toString(QUuid::Id128).left(16);
                Psql("postgres", "CREATE DATABASE " + made.names.back());
                ini += QString("[") + source + "]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                       qEnvironmentVariable("KIB_TEST_POSTGRES_PORT") + "\nDatabase=" + made.names.back() +
                       "\nUsername=kib\nUseDeclareFetch=1\n";
            }
            ini += "[CentralLax]\nDriver=SQLite3\nDatabase=" + made.laxFile + '\n';
            ini += "[CentralSilent]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                   QString::number(SilentPort()) + "\nDatabase=kib\nUsername=kib\n";
            ini += "[CentralUnresolved]\nDriver=PostgreSQL Unicode\nServername=" + UnresolvedHost() +
                   "\nPort=5432\nDatabase=kib\nUsername=kib\n";
            ini += "[CentralNamed]\nDriver=PostgreSQL Unicode\nServername=" + UnresolvedHost() +
                   "\nPort=" + qEnvironmentVariable("KIB_TEST_POSTGRES_PORT") +
                   "\nDatabase=" + made.names.front() + '\n';
            ini += "[CentralTnsName]\nDriver=Oracle in instantclient\nServerName=" + UnresolvedHost() + '\n';
            ini += "[CentralOtherProtocol]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                   QString::number(AnsweringPort("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n")) +
                   "\nDatabase=kib\nUsername=kib\n";
            ini += "[CentralClosing]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\nPort=" +
                   QString::number(AnsweringPort({})) + "\nDatabase=kib\nUsername=kib\n";
            qputenv("ODBCINI", folder.Write("odbc.ini", ini.toUtf8()).toUtf8());
            return made;
        }();
        return sources;
    }

    /// A socket on the loopback that listens for the whole process, and its port.
    static std::pair<int, int> Listening()
    {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener, 16) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw Error("The test's server cannot listen");
        return {listener, ntohs(address.sin_port)};
    }

    /// A listener that is never read: the system takes the connections.
    static int SilentPort() { return Listening().second; }

    /// A listener whose thread, for the whole process, takes each connection, writes the answer to it,
    /// whatever was asked, and closes it.
    static int AnsweringPort(std::string answer)
    {
        const auto [listener, port] = Listening();
        std::thread([listener, answer = std::move(answer)] {
            for (;;) {
                const int connection = accept(listener, nullptr, nullptr);
                if (connection < 0)
                    return;
                if (!answer.empty())
                    send(connection, answer.data(), answer.size(), MSG_NOSIGNAL);
                close(connection);
            }
        }).detach();
        return port;
    }

    static QString Psql(const QString& database, const QString& statements, bool check = true)
    {
        QProcess psql;
        psql.start("psql", {"-X", "-q", "-A", "-t", "-v", "ON_ERROR_STOP=1", "-h", "127.0.0.1", "-p",
                            qEnvironmentVariable("KIB_TEST_POSTGRES_PORT"), "-U", "kib", "-d", database});
        psql.write(statements.toUtf8());
        psql.closeWriteChannel();
        psql.waitForFinished(-1);
        if (check && psql.exitCode() != 0)
            throw Error("psql: " + QString::fromUtf8(psql.readAllStandardError()));
        return QString::fromUtf8(psql.readAllStandardOutput()).trimmed();
    }

    QString source_;
    QString name_;
};

/// Ends the test when no server runs: see KIB_NEEDS_SERVER.
#define KIB_NEEDS_CENTRAL_SERVER() KIB_NEEDS_SERVER(::kib::test::CentralDatabase::Missing())

} // namespace kib::test

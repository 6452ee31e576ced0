#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace kib {

/// The base of every exception that we throw. Its text is meant for the user.
class Error : public std::exception {
public:
    explicit Error(QString text);

    const QString& Text() const { return text_; }
    const char* what() const noexcept override;

private:
    QString text_;
    QByteArray utf8_;
};

/// A text is not the number or date that it should be.
class ConvertError : public Error {
public:
    using Error::Error;
};

/// A file or folder could not be read, written, moved or removed. The text names it.
class FileError : public Error {
public:
    using Error::Error;
};

/// Work that was given up, such as a load whose login the user cancelled, after the user has been told
/// why. Whoever runs the work ends it without a further message.
class Abandoned : public Error {
public:
    using Error::Error;
};

/// The text of any exception, ours or a library's.
QString ErrorText(const std::exception& exception);

} // namespace kib

#pragma once

#include <QStringList>

namespace kib {

/// The file qvk.ini beside the program: the folders that the user chose last, and where to search for plans.
/// Every call goes to the file, which other instances of the program may have changed; failures throw
/// FileError.
class DataSettings {
public:
    enum class Key {
        PlanFolder,    ///< DATA: the Paradox plan to open.
        SourceFolder,  ///< DataNacist: where the conversion of a plan starts to look.
        SearchFolder,  ///< DATA_OBECNE: where the general search starts.
        ReturnsTable,  ///< NAVRAT: the path of the owners' returns table.
        ExchangeFolder ///< IS_HUL: the folder of the FST files.
    };

    static QString Path();

    /// Paths come and go without the "PATH=" that some of the keys are stored with.
    static QString Read(Key key);
    static void Write(Key key, const QString& path);

    /// The folder "PHS" beside the plan folder.
    static QString DecreeFolder();

    /// MANAGER: whether opening a Paradox plan asks for its folder first.
    static bool AsksForFolder();
    static void SetAsksForFolder(bool asks);

    /// The drives that are searched for forest units, and the names of the kinds of data that are taken into
    /// the catalogue. A missing section is reported to the user.
    static QStringList SearchedDrives();
    static QStringList LoadedFormats();
};

} // namespace kib

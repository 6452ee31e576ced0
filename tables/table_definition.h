#pragma once

#include "platform/dataset/table_schema.h"

#include <optional>

/// dBase tables described in words.
namespace kib {

/// From "name, type letter, length[, decimals]", such as "PLOCHA,N,10,2". Commas or blanks separate the items
/// and double quotes group them. Nothing for fewer than three items; an empty type is a text.
std::optional<FieldDef> ParseFieldDefinition(const QString& text);

/// The fields of a dBase table (*.dbf), or of a definition file (*.crt), which has one definition to a line.
/// None if the file cannot be read or has a line that is no definition.
std::vector<FieldDef> NactiDefiniciZeSouboru(const QString& path);

/// Replaces an existing table. Throws TableError.
void CreateDBaseTable(const QString& path, const std::vector<FieldDef>& fields,
                      CodePage codePage = CodePage::Windows1250);

} // namespace kib

#pragma once

#include "app/forest/tree/level.h"
#include "app/storage/schema/plan_schema.h"

/// The elements that the rows of the plan tables stand for, and what the user is told about them.
namespace kib {

/// In each text %1 is a designation; see the functions that use them.
struct LevelMessages {
    /// A Paradox row has the designation %2 of an earlier one. Null where that is allowed.
    const char* repeated = nullptr;
    /// A SQLite row names one parent by its designations and another by its VAZBA.
    const char* mismatch = nullptr;
    /// Null where a row that cannot be read ends the load.
    const char* unreadable = nullptr;
    const char* unwritable = nullptr;
    const char* rowGone = nullptr;
};

struct Level {
    PlanTable table;
    const ClassInfo& elementClass;
    const ClassInfo& setClass;
    /// The parent's collection of such elements, made if need be.
    TLesniMnozina* (*setOf)(TLesniPrvek& parent);
    LevelMessages messages;

    /// These two make no collection.
    std::vector<TLesniPrvek*> LiveElements(const TLesniPrvek& parent) const;
    std::vector<TLesniPrvek*> DeletedElements(const TLesniPrvek& parent) const;
};

/// From the compartment down, parents before their children.
std::span<const Level> Levels();
const Level& LevelOf(PlanTable table);
/// The class whose properties the table's columns hold.
const ClassInfo& ElementClassOf(PlanTable table);

QString FullDesignation(TLesniPrvek& element);

} // namespace kib

#pragma once

/// The two lists that a forest unit keeps beside its plan, in the shared auxiliary folder of its catalogue
/// entry: the decisions on its stands, and the forest management records with the table of kinds of work.
/// Each is loaded on first use and saved with three backups. A unit without an entry keeps them in memory.
namespace kib {

class TLesniCelek;
class TRadekLHEvidenceMN;
class TRadekRozhodnutiMN;

TRadekRozhodnutiMN* RadekRozhodnutiMN(TLesniCelek& unit);
void NactiRadekRozhodnuti(TLesniCelek& unit);
void UlozRadekRozhodnuti(TLesniCelek& unit);

/// The header's list, with its table of kinds of work open.
TRadekLHEvidenceMN* RadekLHEvidenceMN(TLesniCelek& unit);
void NactiRadekLHEvidence(TLesniCelek& unit);
void UlozRadekLHEvidence(TLesniCelek& unit);

void RegisterUnitRecords();

} // namespace kib

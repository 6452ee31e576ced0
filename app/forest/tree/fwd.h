#pragma once

/// The levels of a forest management plan, from the top down, and their collections.
namespace kib {

class TLHC;
class TMajitel;
class TOddeleni;
class TDilec;
class TPorost;
class TLesniPlosnyPrvek;
class TPorostniSkupina;
class TBezlesi;
class TJinyPozemek;
class TOstatni;
class TCastParcely;
class TEtaz;
class TDrevina;
class TZalesneni;
class TPoskozeni;
class TKategorie1;
class TZvlSt;
class TOrg_Uroven;

class TKategorie1MN;
class TZvlStMN;
class TOrg_UrovenMN;
class TCastParcelyMN;

} // namespace kib

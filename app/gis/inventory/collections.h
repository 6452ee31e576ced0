/*
 * Declares one list class for each kind of inventory record, all sharing the sorted base and
 * differing only in class and fixed name. The macro writes out each class, and its default
 * constructor passes the name down.
 */
#pragma once

#include "app/gis/support/model_tree.h"
#include "kernel/sorting/sorted_entity.h"

namespace kib {

/// A list of inventory records, in the order of the names that they had when they were added.
class Tpil_Collection : public FixedName<TSortedEntity> {
    KIB_CLASS(Tpil_Collection, TSortedEntity)
protected:
    // Protected, so that a list is created only through a derived class that supplies its name.
    explicit Tpil_Collection(const char* name) : FixedName(name) {}
};

// The macro leaves out the final semicolon, which each use adds. It is undefined at the end, so
// including files do not see it.
#define KIB_PIL_COLLECTION(Name, fixedName)                                                                  \
    class Name : public Tpil_Collection {                                                                    \
        KIB_CLASS(Name, Tpil_Collection)                                                                     \
    public:                                                                                                  \
        Name() : Inherited(fixedName) {}                                                                     \
    }

KIB_PIL_COLLECTION(Tpil_HOS_Collection, "HOS");
KIB_PIL_COLLECTION(Tpil_TLT_Collection, "TLT");
KIB_PIL_COLLECTION(Tpil_DRH_Collection, "DRH");
KIB_PIL_COLLECTION(Tpil_IK_Collection, "IK");
KIB_PIL_COLLECTION(Tpil_VS_Collection, "VS");
KIB_PIL_COLLECTION(Tpil_KIL_Collection, "KIL");
KIB_PIL_COLLECTION(Tpil_KIP_Collection, "KIP");
// The campaign's overall list below is also called "IP", so tell the two apart by class.
KIB_PIL_COLLECTION(Tpil_IP_Collection, "IP");
KIB_PIL_COLLECTION(Tpil_VZ_Collection, "VZ");
KIB_PIL_COLLECTION(Tpil_PNO_Collection, "PNO");
KIB_PIL_COLLECTION(Tpil_OBN_Collection, "OBN");
/// All plots of a campaign, whatever their stratum.
KIB_PIL_COLLECTION(Tpil_IP_Global_Collection, "IP");

#undef KIB_PIL_COLLECTION

} // namespace kib

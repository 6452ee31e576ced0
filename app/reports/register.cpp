/*
 * Registers storage first and then the five report groups, once per process: the flag is raised
 * before the work starts, so a repeated or nested call returns at once.
 */
#include "app/reports/register.h"

#include "app/reports/care_plan/care_plan.h"
#include "app/reports/enterprise/enterprise_reports.h"
#include "app/reports/government_order/government_order.h"
#include "app/reports/recognised_stands/recognised_stands.h"
#include "app/reports/statistics/statistics.h"
#include "app/storage/register.h"

#include <utility>

namespace kib {

void RegisterReports()
{
    static bool registered = false;
    if (std::exchange(registered, true))
        return;
    RegisterStorage();
    RegisterCarePlan();
    RegisterGovernmentOrder();
    RegisterStatistics();
    RegisterEnterpriseReports();
    RegisterRecognisedStands();
}

} // namespace kib

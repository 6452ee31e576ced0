/*
 * Publishes the point at which a selector searches, and the selector and selector name that a
 * frame tool holds.
 */
#include "app/shell/interaction/frame_tool.h"

#include "kernel/reflection/publisher.h"

namespace kib {

KIB_PUBLISH(TFrameSelector, "t_FrameSelect")
{
    p.Field("X", &Self::FX);
    p.Field("Y", &Self::FY);
}

KIB_PUBLISH(TFrameTool, "t_FrameSelect")
{
    p.Field("FrameSelector", &Self::FFrameSelector).NotStored();
    p.Field("FrameName", &Self::FFrameName);
}

} // namespace kib

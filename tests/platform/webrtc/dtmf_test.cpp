#include "platform/webrtc/dtmf.h"
#include <gtest/gtest.h>

// The whole window system in one include.
#pragma once

#include "platform/win/CommCtrl.h"
#include "platform/win/Region.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/WinConst.h"
#include "platform/win/WinGdi.h"
#include "platform/win/WinImm.h"
#include "platform/win/WinNls.h"
#include "platform/win/WinSystem.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

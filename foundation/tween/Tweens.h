#pragma once

// The registry and every tween kind, for callers that build tweens.
#include "foundation/tween/Ease.h"
#include "foundation/tween/Tween.h"
#include "foundation/tween/TweenBase.h"
#include "foundation/tween/TweenDelay.h"
#include "foundation/tween/TweenHost.h"
#include "foundation/tween/TweenMove.h"
#include "foundation/tween/TweenPool.h"
#include "foundation/tween/TweenRotate.h"
#include "foundation/tween/TweenScale.h"
#include "foundation/tween/TweenValue.h"

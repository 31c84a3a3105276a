// Outline holds data only; this unit keeps the one-class-per-pair layout.
#include "platform/render/outline.h"

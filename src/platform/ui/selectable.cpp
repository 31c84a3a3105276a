// Selectable holds data only; this unit keeps the one-class-per-pair layout.
#include "platform/ui/selectable.h"

// MeshFilter holds data only; this unit keeps the one-class-per-pair layout.
#include "platform/render/mesh_filter.h"

#include "entry/Workspace.h"

TWorkspace Workspace;

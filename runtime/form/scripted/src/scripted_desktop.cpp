#include "merrivan/form/scripted_desktop.h"

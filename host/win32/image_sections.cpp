// Images are not searched on this host yet: no address is found in one.
#include "host/image_sections.h"

namespace zandor::host {

bool find_image(std::uintptr_t, ImageSections*) { return false; }

}  // namespace zandor::host

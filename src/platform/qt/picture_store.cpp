/*
 * Keeps pictures in a single map, made on first use and shared by every caller. The map is keyed
 * by handles from a counter that only grows.
 */
#include "platform/qt/picture_store.h"

#include <map>

namespace platform::detail {
namespace {

struct PictureStore {
    std::map<int, QImage> pictures;
    int lastHandle = 0;
};

PictureStore& Store() {
    static PictureStore store;
    return store;
}

}  // namespace

int StorePicture(QImage picture) {
    if (picture.isNull()) return 0;
    auto& store = Store();
    // Pre-incrementing makes the first handle 1 and keeps 0 free for none. A released handle's
    // number is never handed out again.
    const int handle = ++store.lastHandle;
    store.pictures.emplace(handle, std::move(picture));
    return handle;
}

QImage StoredPicture(int handle) {
    const auto& pictures = Store().pictures;
    const auto found = pictures.find(handle);
    return found == pictures.end() ? QImage() : found->second;
}

void ReleasePicture(int handle) {
    Store().pictures.erase(handle);
}

}  // namespace platform::detail

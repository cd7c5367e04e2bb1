/*
 * Ties libcurl's global setup and cleanup to the lifetime of one object.
 */
#include "engine/net/CurlLibrary.h"

#include <curl/curl.h>

namespace Engine {

CurlLibrary::CurlLibrary() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

CurlLibrary::~CurlLibrary() {
    curl_global_cleanup();
}

} // namespace Engine

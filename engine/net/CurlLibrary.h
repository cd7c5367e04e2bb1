#pragma once

namespace Engine {

// Holds the transfer library's process-wide state while at least one holder lives; the library counts holders.
class CurlLibrary {
public:
    CurlLibrary();
    ~CurlLibrary();
    CurlLibrary(const CurlLibrary&) = delete;
    CurlLibrary& operator=(const CurlLibrary&) = delete;
};

} // namespace Engine

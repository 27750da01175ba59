#pragma once
// A memory stream, and the component's own kind of it that can be pointed at
// a block of memory that someone else owns (for the stream variants of the
// add operation, which this program does not use).
#include <cstdint>
#include <cstring>
#include <vector>

namespace zipmaster {

class TMemoryStream {
public:
    virtual ~TMemoryStream() = default;

    void* Memory() { return FMemory; }
    const void* Memory() const { return FMemory; }
    int64_t Size() const { return FSize; }
    int64_t Position() const { return FPosition; }
    void SetPosition(int64_t p) { FPosition = p < 0 ? 0 : p; }

    // Resizing always ends up in memory of the stream's own; what was there
    // is kept up to the new size.
    void SetSize(int64_t size)
    {
        if (size < 0) size = 0;
        std::vector<uint8_t> fresh(size_t(size), 0);
        if (FMemory && FSize > 0) std::memcpy(fresh.data(), FMemory, size_t(size < FSize ? size : FSize));
        FOwned.swap(fresh);
        FMemory = FOwned.empty() ? nullptr : FOwned.data();
        FSize = size;
        if (FPosition > FSize) FPosition = FSize;
    }

    int64_t Read(void* buffer, int64_t count)
    {
        if (count <= 0 || FPosition >= FSize) return 0;
        const int64_t n = count < FSize - FPosition ? count : FSize - FPosition;
        std::memcpy(buffer, static_cast<const uint8_t*>(FMemory) + FPosition, size_t(n));
        FPosition += n;
        return n;
    }

    int64_t Write(const void* buffer, int64_t count)
    {
        if (count <= 0) return 0;
        if (FPosition + count > FSize) SetSize(FPosition + count);
        std::memcpy(static_cast<uint8_t*>(FMemory) + FPosition, buffer, size_t(count));
        FPosition += count;
        return count;
    }

    void Clear()
    {
        FOwned.clear();
        FMemory = nullptr;
        FSize = FPosition = 0;
    }

protected:
    void SetPointer(void* memory, int64_t size)
    {
        FOwned.clear();
        FMemory = memory;
        FSize = memory ? (size < 0 ? 0 : size) : 0;
        FPosition = 0;
    }

private:
    std::vector<uint8_t> FOwned;
    void* FMemory = nullptr;
    int64_t FSize = 0;
    int64_t FPosition = 0;
};

class TZipStream : public TMemoryStream {
public:
    TZipStream() = default;
    // Uses the given block of the given size, without copying it; the block
    // stays its owner's and must outlive this use.
    virtual void SetMemory(void* block, int64_t size) { SetPointer(block, size); }
};

} // namespace zipmaster

#pragma once

#include <cstddef>
#include <memory>
#include <utility>

// Deletes an object held by a TBlockPtr: one made alone is deleted, one made
// in a TObjectBlock is only destroyed, its memory going with the block's.
template<typename T>
class TBlockDelete
{
public:
    TBlockDelete() = default;
    // An object made alone (std::make_unique) is taken over as it is.
    TBlockDelete(std::default_delete<T>) {}

    void operator()(T *object) const
    {
        if (m_inBlock)
            object->~T();
        else
            delete object;
    }

private:
    template<typename>
    friend class TObjectBlock;
    explicit TBlockDelete(bool inBlock) : m_inBlock(inBlock) {}

    bool m_inBlock = false;
};

// A list's object, made alone or in its list's TObjectBlock.
template<typename T>
using TBlockPtr = std::unique_ptr<T, TBlockDelete<T>>;

// Room for a known number of objects in one allocation. Every payment of a
// batch copies all its template's fees and states at once: made side by side
// they take one allocation instead of one each, and freeing a batch of a
// hundred thousand payments frees that many blocks instead of millions of
// objects. The block must outlive the objects made in it: its owner
// declares it before the list that holds them.
template<typename T>
class TObjectBlock
{
public:
    TObjectBlock() = default;
    ~TObjectBlock() { release(); }
    TObjectBlock(const TObjectBlock &) = delete;
    TObjectBlock &operator=(const TObjectBlock &) = delete;

    // Gives up the room held (no object made in it may still be alive) and
    // takes room for `capacity` objects.
    void Reset(std::size_t capacity)
    {
        release();
        if (capacity > 0)
            m_storage = std::allocator<T>().allocate(capacity);
        m_capacity = capacity;
    }

    // An object made in the block while there is room, else alone.
    template<typename... Arguments>
    TBlockPtr<T> Make(Arguments &&...arguments)
    {
        if (m_used == m_capacity)
            return TBlockPtr<T>(new T(std::forward<Arguments>(arguments)...));
        T *object = ::new (static_cast<void *>(m_storage + m_used)) T(std::forward<Arguments>(arguments)...);
        ++m_used;
        return TBlockPtr<T>(object, TBlockDelete<T>(true));
    }

private:
    void release()
    {
        if (m_storage)
            std::allocator<T>().deallocate(m_storage, m_capacity);
        m_storage = nullptr;
        m_capacity = 0;
        m_used = 0;
    }

    T *m_storage = nullptr;
    std::size_t m_capacity = 0;
    std::size_t m_used = 0;
};

#ifndef GENERAL_REFERENCE_H
#define GENERAL_REFERENCE_H

// Shared ownership of one heap object. Every copy holds the same object and
// the same count; the last holder to go deletes the object through its
// (virtual) destructor. The count is a plain integer: one thread only.
template <class T> class Reference {
public:
    // Takes ownership of p (which may be null) with a new count of 1.
    explicit Reference(T* p) : ptr(p), count(new long(1)) {}
    Reference(const Reference& r) : ptr(r.ptr), count(r.count) { ++*count; }
    ~Reference() { dispose(); }

    Reference& operator=(const Reference& r)
    {
        if (this != &r) {
            // Take the new holding first: assigning a copy of the same
            // object must not free it on the way.
            ++*r.count;
            dispose();
            ptr = r.ptr;
            count = r.count;
        }
        return *this;
    }

    T& operator*() const { return *ptr; }
    T* operator->() const { return ptr; }
    T* Ptr() const { return ptr; }
    // Number of holders of the object.
    long Count() const { return *count; }

private:
    void dispose()
    {
        if (--*count == 0) {
            delete count;
            delete ptr;
        }
    }

    T* ptr;
    long* count;
};

#endif

#ifndef GENERAL_REFERENCE_H
#define GENERAL_REFERENCE_H

// Shared ownership of one heap object. Every copy holds the same object and
// the same count; the last holder to go deletes the object through its
// (virtual) destructor. The count is a plain integer: one thread only.
template <class T> class Reference {
public:
    // Takes ownership of p (which may be null) with a new count of 1.
    explicit Reference(T* p) : holding(new Holding{p, 1}) {}
    Reference(const Reference& r) : holding(r.holding) { ++holding->count; }
    ~Reference() { Release(holding); }

    Reference& operator=(const Reference& r)
    {
        // Take the new holding first: assigning a copy of the same object
        // must not free it on the way.
        Holding* old = holding;
        ++r.holding->count;
        holding = r.holding;
        Release(old);
        return *this;
    }

    T& operator*() const { return *holding->ptr; }
    T* operator->() const { return holding->ptr; }
    T* Ptr() const { return holding->ptr; }
    // Number of holders of the object.
    long Count() const { return holding->count; }

private:
    struct Holding {
        T* ptr;
        long count;
    };

    static void Release(Holding* h)
    {
        if (--h->count == 0) {
            delete h->ptr;
            delete h;
        }
    }

    Holding* holding;
};

#endif

// A library that "load" refuses: it exports no tolm_patch_entry.

extern "C" __attribute__((visibility("default"))) int tolm_patch_something_else()
{
    return 7;
}

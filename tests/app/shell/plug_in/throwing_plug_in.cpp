// A plug-in whose registration fails with what no library of ours throws: a bare text.
extern "C" void RegisterPlugIn()
{
    throw "registration failed";
}

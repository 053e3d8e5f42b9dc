/* The least a process costs here: a C program that does nothing and links
   nothing beyond the C library, for tools/bench_read.sh's start-up figures. */
int main(void)
{
    return 0;
}

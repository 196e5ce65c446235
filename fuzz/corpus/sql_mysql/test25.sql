alter table t rename column b to f, rename column a to b, algorithm=nocopy;

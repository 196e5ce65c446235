
DROP INDEX title_idx;

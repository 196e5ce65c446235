
CREATE PUBLICATION sales_publication FOR TABLES IN SCHEMA marketing, sales;

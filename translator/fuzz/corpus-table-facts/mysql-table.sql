1CREATE TABLE `orders` (
  `id` int(11) NOT NULL AUTO_INCREMENT,
  `customer` varchar(40) CHARACTER SET utf8mb4 NOT NULL DEFAULT 'x' COMMENT 'who',
  `state` enum('a','b') DEFAULT NULL,
  `total` decimal(10,2) unsigned zerofill,
  PRIMARY KEY (`id`),
  UNIQUE KEY `c` (`customer`),
  KEY `s` (`state`,`total`),
  CONSTRAINT `fk` FOREIGN KEY (`customer`) REFERENCES `customers` (`name`) ON UPDATE CASCADE
) ENGINE=InnoDB AUTO_INCREMENT=7 DEFAULT CHARSET=utf8mb4 COMMENT='all';

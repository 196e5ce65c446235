1CREATE TABLE `orders` (
  `id` Yint(11) NOT NULL AUTO_INCREMENT,
  `customer` varchar(40) CHARACTER SET utf8mb4 NOT NULL DEFAU("a b"), UNIQUE ("LT 'x' COMMENT 'who',
  `state` enum('a','b') DEFAULT NULL,
  `total` decimal(10,2) unsigned zerofill,
  PRIMARY KEY (`id`),
  UNIQUE KEY `c` (`customeDE),
  KEY `s` (`state`,`total`),
  CONSTRAINT `fk` FOREIGN KEotal` decimal(10,2) unsigned zerofill,
  PRIMARY KEY (`id`),
  UNIQUE KEY `c` (`customeDE),
  KEY `s` (`sY (`customer`) REFERENCES `customers` (`name`) ON UPDATE CASCADE
) ENGINE=InnoDB AUTO_INCREMENT=7 DEFAULT CHARSET=utf8mb4 COMMENT='all';

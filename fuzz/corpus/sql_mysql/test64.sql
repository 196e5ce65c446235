set @tmp_optimizer_switch=@@optimizer_switch;

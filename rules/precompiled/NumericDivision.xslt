<?xml version="1.0"?>
<xslt:stylesheet version="1.0" xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:db="urn:DatabaseInfo" exclude-result-prefixes="db">
<!-- PostgreSQL's numeric quotient as MySQL's. PostgreSQL rounds a quotient to
     max(16 - 4 * qweight, the operands' scales) digits (qweight: the quotient's weight in base-10000
     digits); MySQL shows it rounded to the dividend's scale + 4, and what receives it rounds from
     more digits, cut off past at least that scale. A quotient is written for MySQL only where both
     give the same value:
     - the divisor is a literal 10^k, k up to 4, the dividend's scale + k is at most 30 (MySQL's
       unbounded numeric) and the dividend has at most 16 digits or a scale of at most the
       divisor's - k: the quotient is exact on both servers;
     - what receives the quotient rounds it to s digits (ROUND, a cast to numeric(p,s) or an integer
       type, a variable of such a type, assigned or declared) and the dividend has at most
       16 - s - the divisor's scale digits: PostgreSQL's first rounding then lies past the last
       digit that can change the second. MySQL's dividend is cast to scale s - 3 where it has
       less, so that MySQL keeps more than s digits;
     - else, with operands of known digits, MySQL computes PostgreSQL's scale from the operands'
       digits and rounds the quotient to it, where the largest scale it can take is at most 30.
     Every other numeric quotient is marked: its digits depend on what the code does not tell.
     Operand digits are known from literals, integer types and numeric(p,s) variables and casts
     (PostgreSQL drops the modifier of a parameter's type, so a numeric parameter's scale is the
     caller's). -->

<!-- "scale:digits" of an exact operand (|value| * 10^scale < 10^digits), or nothing. -->
<xslt:template name="numeric-facts">
  <xslt:param name="e"/>
  <xslt:variable name="inner" select="$e/*[not(starts-with(name(), 'T__'))]"/>
  <xslt:choose>
    <xslt:when test="$e/self::numeric_literal">
      <xslt:variable name="t"><xslt:call-template name="plain-decimal"><xslt:with-param name="text" select="normalize-space($e)"/></xslt:call-template></xslt:variable>
      <xslt:if test="$t != ''">
        <xslt:variable name="digits"><xslt:call-template name="without-leading-zeros"><xslt:with-param name="text" select="translate($t, '.', '')"/></xslt:call-template></xslt:variable>
        <xslt:value-of select="concat(string-length(substring-after($t, '.')), ':', string-length($digits) + number($digits = ''))"/>
      </xslt:if>
    </xslt:when>
    <xslt:when test="$e/self::column_reference and count($e/qualified_sql_identifier/sql_identifier) = 1 and $e/ancestor::pl_block/pl_declare_section//pl_declaration[translate(normalize-space(sql_identifier), $upper, $lower) = translate(normalize-space($e), $upper, $lower)]">
      <xslt:variable name="n" select="translate(normalize-space($e), $upper, $lower)"/>
      <xslt:variable name="d" select="($e/ancestor::pl_block/pl_declare_section//pl_declaration[translate(normalize-space(sql_identifier), $upper, $lower) = $n])[last()]"/>
      <xslt:call-template name="numeric-facts-of-type"><xslt:with-param name="name" select="string($d/data_type)"/></xslt:call-template>
    </xslt:when>
    <xslt:when test="($e/self::parameter or ($e/self::column_reference and count($e/qualified_sql_identifier/sql_identifier) = 1 and $e/ancestor::pl_block)) and contains($parameterFacts, concat(' ', translate(normalize-space($e), $upper, $lower), ':0:'))">
      <xslt:value-of select="substring-before(substring-after($parameterFacts, concat(' ', translate(normalize-space($e), $upper, $lower), ':')), ' ')"/>
    </xslt:when>
    <xslt:when test="$e/self::cast_expression">
      <xslt:call-template name="numeric-facts-of-type"><xslt:with-param name="name" select="string($e/data_type)"/></xslt:call-template>
    </xslt:when>
    <xslt:when test="$e/self::parenthesized_expression and count($inner) = 1">
      <xslt:call-template name="numeric-facts"><xslt:with-param name="e" select="$inner"/></xslt:call-template>
    </xslt:when>
    <xslt:when test="$e/self::expression and ($e/T__PLUS or $e/T__MINUS or $e/T__STAR or $e/T__ASTERISK or $e/T__PERCENT) and count($inner) = 2">
      <xslt:variable name="a"><xslt:call-template name="numeric-facts"><xslt:with-param name="e" select="$inner[1]"/></xslt:call-template></xslt:variable>
      <xslt:variable name="b"><xslt:call-template name="numeric-facts"><xslt:with-param name="e" select="$inner[2]"/></xslt:call-template></xslt:variable>
      <xslt:if test="$a != '' and $b != ''">
        <xslt:variable name="sa" select="number(substring-before($a, ':'))"/>
        <xslt:variable name="pa" select="number(substring-after($a, ':'))"/>
        <xslt:variable name="sb" select="number(substring-before($b, ':'))"/>
        <xslt:variable name="pb" select="number(substring-after($b, ':'))"/>
        <xslt:variable name="s" select="$sa + ($sb - $sa) * number($sb > $sa)"/>
        <xslt:variable name="whole" select="($pa - $sa) + (($pb - $sb) - ($pa - $sa)) * number($pb - $sb > $pa - $sa)"/>
        <xslt:choose>
          <xslt:when test="$e/T__STAR or $e/T__ASTERISK"><xslt:value-of select="concat($sa + $sb, ':', $pa + $pb)"/></xslt:when>
          <!-- a remainder has no more whole digits than either operand -->
          <xslt:when test="$e/T__PERCENT"><xslt:value-of select="concat($s, ':', ($pa - $sa) + (($pb - $sb) - ($pa - $sa)) * number($pa - $sa > $pb - $sb) + $s)"/></xslt:when>
          <xslt:otherwise><xslt:value-of select="concat($s, ':', $whole + 1 + $s)"/></xslt:otherwise>
        </xslt:choose>
      </xslt:if>
    </xslt:when>
    <xslt:otherwise>
      <!-- PostgreSQL's widest integer has 19 digits -->
      <xslt:variable name="t"><xslt:call-template name="operand-type"><xslt:with-param name="e" select="$e"/></xslt:call-template></xslt:variable>
      <xslt:if test="$t = 'int'">0:19</xslt:if>
    </xslt:otherwise>
  </xslt:choose>
</xslt:template>

<xslt:template name="numeric-facts-of-type">
  <xslt:param name="name"/>
  <xslt:variable name="n" select="translate($name, concat($upper, ' '), $lower)"/>
  <xslt:variable name="args" select="substring-before(substring-after($n, '('), ')')"/>
  <xslt:choose>
    <xslt:when test="$n = 'smallint' or $n = 'int2'">0:5</xslt:when>
    <xslt:when test="$n = 'integer' or $n = 'int' or $n = 'int4' or $n = 'serial'">0:10</xslt:when>
    <xslt:when test="$n = 'bigint' or $n = 'int8' or $n = 'bigserial'">0:19</xslt:when>
    <xslt:when test="(starts-with($n, 'numeric(') or starts-with($n, 'decimal(')) and contains($args, ',') and string(number(substring-before($args, ','))) != 'NaN' and string(number(substring-after($args, ','))) != 'NaN' and number(substring-after($args, ',')) >= 0">
      <xslt:value-of select="concat(number(substring-after($args, ',')), ':', number(substring-before($args, ',')))"/>
    </xslt:when>
    <xslt:when test="(starts-with($n, 'numeric(') or starts-with($n, 'decimal(')) and string(number($args)) != 'NaN'">
      <xslt:value-of select="concat('0:', number($args))"/>
    </xslt:when>
  </xslt:choose>
</xslt:template>

<!-- The number of digits a receiver of e rounds it to, or nothing. -->
<xslt:template name="numeric-receiver-scale">
  <xslt:param name="e"/>
  <xslt:variable name="up" select="$e/ancestor::*[not(self::parenthesized_expression or self::function_argument_list)][1]"/>
  <xslt:choose>
    <xslt:when test="$up/self::function_call and translate(normalize-space($up/qualified_sql_identifier), $upper, $lower) = 'round'">
      <xslt:variable name="a" select="$up/function_argument_list/descendant-or-self::function_argument_list[generate-id(ancestor::function_call[1]) = generate-id($up)]/*[not(self::function_argument_list or self::T__COMMA or self::T__SPACE)]"/>
      <xslt:choose>
        <xslt:when test="count($a) = 1">0</xslt:when>
        <xslt:when test="count($a) = 2 and $a[1]/descendant-or-self::*[generate-id() = generate-id($e)] and $a[2][self::numeric_literal][T__CONST_INTEGER]"><xslt:value-of select="number($a[2])"/></xslt:when>
      </xslt:choose>
    </xslt:when>
    <xslt:when test="$up/self::cast_expression or $up/self::pl_default">
      <xslt:variable name="f"><xslt:call-template name="numeric-facts-of-type"><xslt:with-param name="name" select="string(($up/self::cast_expression | $up/parent::pl_declaration)/data_type)"/></xslt:call-template></xslt:variable>
      <xslt:value-of select="substring-before($f, ':')"/>
    </xslt:when>
    <xslt:when test="$up/self::pl_assignment">
      <xslt:variable name="n" select="translate(normalize-space($up/pl_target), $upper, $lower)"/>
      <xslt:variable name="d" select="($up/ancestor::pl_block/pl_declare_section//pl_declaration[translate(normalize-space(sql_identifier), $upper, $lower) = $n])[last()]"/>
      <xslt:if test="$d">
        <xslt:variable name="f"><xslt:call-template name="numeric-facts-of-type"><xslt:with-param name="name" select="string($d/data_type)"/></xslt:call-template></xslt:variable>
        <xslt:value-of select="substring-before($f, ':')"/>
      </xslt:if>
    </xslt:when>
  </xslt:choose>
</xslt:template>

<!-- l / r of exact operands ("scale:digits" facts la and ra, either possibly empty) as MySQL's, or
     nothing where the quotient's digits could differ. -->
<xslt:template name="numeric-quotient">
  <xslt:param name="l"/>
  <xslt:param name="r"/>
  <xslt:variable name="la"><xslt:call-template name="numeric-facts"><xslt:with-param name="e" select="$l"/></xslt:call-template></xslt:variable>
  <xslt:variable name="ra"><xslt:call-template name="numeric-facts"><xslt:with-param name="e" select="$r"/></xslt:call-template></xslt:variable>
  <xslt:variable name="da" select="number(substring-before($la, ':'))"/>
  <xslt:variable name="pa" select="number(substring-after($la, ':'))"/>
  <xslt:variable name="db" select="number(substring-before($ra, ':'))"/>
  <xslt:variable name="pb" select="number(substring-after($ra, ':'))"/>
  <xslt:variable name="ten">
    <xslt:if test="$r/self::numeric_literal">
      <xslt:call-template name="power-of-ten"><xslt:with-param name="text" select="normalize-space($r)"/></xslt:call-template>
    </xslt:if>
  </xslt:variable>
  <xslt:variable name="s"><xslt:call-template name="numeric-receiver-scale"><xslt:with-param name="e" select="$l/.."/></xslt:call-template></xslt:variable>
  <xslt:choose>
    <xslt:when test="$la != '' and $ten != '' and number($ten) &lt;= 4 and $da + number($ten) &lt;= 30 and ($pa &lt;= 16 or $db >= $da + number($ten))">
      <xslt:apply-templates select="$l" mode="m"/>
      <xslt:text> / </xslt:text>
      <xslt:apply-templates select="$r" mode="m"/>
    </xslt:when>
    <xslt:when test="$la != '' and $ra != '' and $s != '' and $pa + $db + number($s) &lt;= 16">
      <xslt:variable name="x" select="number($s) - 3"/>
      <xslt:choose>
        <xslt:when test="$x > $da">
          <xslt:text>CAST(</xslt:text>
          <xslt:apply-templates select="$l" mode="m"/>
          <xslt:value-of select="concat(' AS DECIMAL(65,', $x, '))')"/>
        </xslt:when>
        <xslt:otherwise><xslt:apply-templates select="$l" mode="m"/></xslt:otherwise>
      </xslt:choose>
      <xslt:text> / </xslt:text>
      <xslt:apply-templates select="$r" mode="m"/>
    </xslt:when>
    <xslt:when test="$la != '' and $ra != ''">
      <!-- PostgreSQL's own rounding, computed in MySQL: the largest scale it can take is kept. -->
      <xslt:variable name="lowA" select="floor(-$da div 4)"/>
      <xslt:variable name="highB" select="floor(($pb - $db - 1) div 4)"/>
      <xslt:variable name="top" select="16 - 4 * ($lowA - $highB - 1)"/>
      <xslt:variable name="m" select="$top + ($da - $top) * number($da > $top)"/>
      <xslt:variable name="most" select="$m + ($db - $m) * number($db > $m)"/>
      <xslt:variable name="x" select="$most - 3 + ($da - $most + 3) * number($da > $most - 3)"/>
      <xslt:if test="$most &lt;= 30 and $pa - $da + $db &lt;= 61 - $x">
        <xslt:variable name="a"><xslt:apply-templates select="$l" mode="m"/></xslt:variable>
        <xslt:variable name="b"><xslt:apply-templates select="$r" mode="m"/></xslt:variable>
        <xslt:variable name="wa"><xslt:call-template name="mysql-weight"><xslt:with-param name="e" select="$l"/><xslt:with-param name="x" select="$a"/><xslt:with-param name="scale" select="$da"/></xslt:call-template></xslt:variable>
        <xslt:variable name="wb"><xslt:call-template name="mysql-weight"><xslt:with-param name="e" select="$r"/><xslt:with-param name="x" select="$b"/><xslt:with-param name="scale" select="$db"/></xslt:call-template></xslt:variable>
        <xslt:variable name="qweight" select="concat(substring-before($wa, '|'), ' - ', substring-before($wb, '|'), ' - (', substring-after($wa, '|'), ' &lt;= ', substring-after($wb, '|'), ')')"/>
        <xslt:value-of select="concat('ROUND(CAST(', $a, ' AS DECIMAL(65,', $x, ')) / ', $b, ', GREATEST(16 - 4 * (', $qweight, '), ', $da, ', ', $db, '))')"/>
      </xslt:if>
    </xslt:when>
  </xslt:choose>
</xslt:template>

<!-- "weight|first digit" of x as PostgreSQL keeps a numeric (base-10000 digits; 0 for 0): numbers
     for a literal, else MySQL texts of them from x's digits (scale: x's). -->
<xslt:template name="mysql-weight">
  <xslt:param name="e"/>
  <xslt:param name="x"/>
  <xslt:param name="scale"/>
  <xslt:choose>
    <xslt:when test="$e/self::numeric_literal">
      <xslt:variable name="t"><xslt:call-template name="plain-decimal"><xslt:with-param name="text" select="normalize-space($e)"/></xslt:call-template></xslt:variable>
      <xslt:variable name="whole"><xslt:call-template name="without-leading-zeros"><xslt:with-param name="text" select="substring-before(concat($t, '.'), '.')"/></xslt:call-template></xslt:variable>
      <xslt:variable name="digits"><xslt:call-template name="without-leading-zeros"><xslt:with-param name="text" select="translate($t, '.', '')"/></xslt:call-template></xslt:variable>
      <xslt:variable name="exponent" select="(string-length($whole) - 1) * number($whole != '') - number($whole = '') * (string-length(substring-after($t, '.')) - string-length($digits) + 1)"/>
      <xslt:variable name="w" select="floor($exponent div 4)"/>
      <xslt:value-of select="concat($w * number($digits != ''), '|', number(concat('0', substring(concat($digits, '0000'), 1, $exponent - 4 * $w + 1))))"/>
    </xslt:when>
    <xslt:when test="$scale = 0">
      <xslt:variable name="n" select="concat('CHAR_LENGTH(ABS(', $x, '))')"/>
      <xslt:value-of select="concat('FLOOR((', $n, ' - 1) / 4)|CAST(LEFT(ABS(', $x, '), MOD(', $n, ' - 1, 4) + 1) AS UNSIGNED)')"/>
    </xslt:when>
    <xslt:otherwise>
      <xslt:variable name="fraction" select="concat('SUBSTRING(ABS(', $x, '), 3)')"/>
      <xslt:variable name="exponent" select="concat('IF(ABS(', $x, ') &gt;= 1, LOCATE(', $apos, '.', $apos, ', ABS(', $x, ')) - 2, CHAR_LENGTH(TRIM(LEADING ', $apos, '0', $apos, ' FROM ', $fraction, ')) - CHAR_LENGTH(', $fraction, ') - 1)')"/>
      <xslt:value-of select="concat('FLOOR(', $exponent, ' / 4)|CAST(RPAD(TRIM(LEADING ', $apos, '0', $apos, ' FROM REPLACE(ABS(', $x, '), ', $apos, '.', $apos, ', ', $apos, $apos, ')), MOD(', $exponent, ' + 400, 4) + 1, ', $apos, '0', $apos, ') AS UNSIGNED)')"/>
    </xslt:otherwise>
  </xslt:choose>
</xslt:template>
<xslt:variable name="apos">'</xslt:variable>

<!-- k where text is the literal 10^k (1, 10, 100.0 ...), or nothing. -->
<xslt:template name="power-of-ten">
  <xslt:param name="text"/>
  <xslt:variable name="t"><xslt:call-template name="plain-decimal"><xslt:with-param name="text" select="$text"/></xslt:call-template></xslt:variable>
  <xslt:variable name="whole"><xslt:call-template name="without-leading-zeros"><xslt:with-param name="text" select="substring-before(concat($t, '.'), '.')"/></xslt:call-template></xslt:variable>
  <xslt:if test="starts-with($whole, '1') and translate(substring($whole, 2), '0', '') = '' and translate(substring-after($t, '.'), '0', '') = ''">
    <xslt:value-of select="string-length($whole) - 1"/>
  </xslt:if>
</xslt:template>

<xslt:template name="without-leading-zeros">
  <xslt:param name="text"/>
  <xslt:choose>
    <xslt:when test="starts-with($text, '0')"><xslt:call-template name="without-leading-zeros"><xslt:with-param name="text" select="substring($text, 2)"/></xslt:call-template></xslt:when>
    <xslt:otherwise><xslt:value-of select="$text"/></xslt:otherwise>
  </xslt:choose>
</xslt:template>

<!-- A numeric literal without its exponent (1.5e3 is 1500, 1e-10 is 0.0000000001, with the scale
     PostgreSQL gives it); nothing for an exponent past 60. -->
<xslt:variable name="zeros" select="'000000000000000000000000000000000000000000000000000000000000'"/>
<xslt:template name="plain-decimal">
  <xslt:param name="text"/>
  <xslt:variable name="t" select="translate($text, 'E', 'e')"/>
  <xslt:choose>
    <xslt:when test="not(contains($t, 'e'))"><xslt:value-of select="$t"/></xslt:when>
    <xslt:otherwise>
      <xslt:variable name="m" select="substring-before($t, 'e')"/>
      <xslt:variable name="x" select="number(translate(substring-after($t, 'e'), '+', ''))"/>
      <xslt:variable name="digits" select="translate($m, '.', '')"/>
      <xslt:variable name="point" select="string-length(substring-before(concat($m, '.'), '.')) + $x"/>
      <xslt:if test="$x = $x and $x &lt;= 60 and $x >= -60">
        <xslt:choose>
          <xslt:when test="$point &lt;= 0"><xslt:value-of select="concat('0.', substring($zeros, 1, -$point), $digits)"/></xslt:when>
          <xslt:when test="$point >= string-length($digits)"><xslt:value-of select="concat($digits, substring($zeros, 1, $point - string-length($digits)))"/></xslt:when>
          <xslt:otherwise><xslt:value-of select="concat(substring($digits, 1, $point), '.', substring($digits, $point + 1))"/></xslt:otherwise>
        </xslt:choose>
      </xslt:if>
    </xslt:otherwise>
  </xslt:choose>
</xslt:template>

<!-- PostgreSQL's numeric literal with an exponent is exact; MySQL's would be a double. -->
<xslt:template match="numeric_literal[T__CONST_FLOAT]" mode="m">
  <xslt:variable name="t"><xslt:call-template name="plain-decimal"><xslt:with-param name="text" select="normalize-space(.)"/></xslt:call-template></xslt:variable>
  <xslt:choose>
    <xslt:when test="$t != ''"><xslt:value-of select="$t"/></xslt:when>
    <xslt:otherwise><xslt:value-of select="."/></xslt:otherwise>
  </xslt:choose>
</xslt:template>

</xslt:stylesheet>

<?xml version="1.0"?>
<!-- The body of one run report page from a report document (<root> with ExecInfo and the
     translator's fragments). REPORT_TYPE names the page: 'main', 'detailed', 'script' or an object
     kind; elements a page does not render are copied through unchanged. -->
<xsl:stylesheet version="1.0" id="Reporting.xslt" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:xslt="http://www.w3.org/1999/XSL/Transform" xmlns:dbinfo="urn:DatabaseInfo"
                exclude-result-prefixes="dbinfo">
  <xslt:import href="Common.xslt"/>
  <xsl:output method="xml" omit-xml-declaration="yes" indent="no"/>

  <xsl:param name="REPORT_TYPE" select="''"/>
  <xsl:param name="SCRIPT_NAME" select="''"/>
  <xsl:param name="DETAIL_REPORT" select="'0'"/>
  <!-- The pattern report's objects that link a page, by name: the script summary looks one up per row. -->
  <xsl:key name="patternPage" match="PatternReport/Object[@url]" use="@name"/>

  <xsl:variable name="kinds" select="'|Table|View|Synonym|UserAccount|Sequence|StoredProcedure|Function|Trigger|Package|UserDefinedType|'"/>
  <xsl:variable name="detailed" select="$REPORT_TYPE = 'detailed' and $DETAIL_REPORT = '1'"/>

  <!-- Copies an element with its attributes; its children go through the templates. -->
  <xsl:template name="copy_element">
    <xsl:element name="{name()}">
      <xsl:call-template name="copy_attributes"/>
      <xsl:apply-templates/>
    </xsl:element>
  </xsl:template>
  <xsl:template name="copy_attributes">
    <xsl:for-each select="@*">
      <xsl:attribute name="{name()}"><xsl:value-of select="."/></xsl:attribute>
    </xsl:for-each>
  </xsl:template>
  <xsl:template match="*">
    <xsl:call-template name="copy_element"/>
  </xsl:template>

  <xsl:template match="/root">
    <xsl:apply-templates/>
    <xsl:call-template name="PageFooter"/>
  </xsl:template>

  <!-- Helpers -->
  <xsl:template name="print_data">
    <xsl:param name="size"/>
    <xsl:choose>
      <xsl:when test="$size &gt; 1073741824"><xsl:value-of select="round($size div 1073741824)"/> Gb</xsl:when>
      <xsl:when test="$size &gt; 1048576"><xsl:value-of select="round($size div 1048576)"/> Mb</xsl:when>
      <xsl:when test="$size &gt; 1024"><xsl:value-of select="round($size div 1024)"/> Kb</xsl:when>
      <xsl:otherwise><xsl:value-of select="$size"/> b</xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="sum">
    <xsl:param name="values"/>
    <xsl:param name="at" select="1"/>
    <xsl:param name="total" select="0"/>
    <xsl:choose>
      <xsl:when test="$at &gt; count($values)"><xsl:value-of select="$total"/></xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="sum">
          <xsl:with-param name="values" select="$values"/>
          <xsl:with-param name="at" select="$at + 1"/>
          <xsl:with-param name="total" select="$total + number($values[$at])"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="TableHeader">
    <xsl:param name="title"/>
    <br/><center><strong><xsl:value-of select="$title"/></strong></center><br/>
  </xsl:template>
  <xsl:template name="HeaderRow">
    <xsl:param name="captions"/>
    <xsl:if test="string-length($captions) &gt; 0">
      <td><center><strong><xsl:value-of select="substring-before($captions, '|')"/></strong></center></td>
      <xsl:call-template name="HeaderRow">
        <xsl:with-param name="captions" select="substring-after($captions, '|')"/>
      </xsl:call-template>
    </xsl:if>
  </xsl:template>
  <xsl:template name="Table">
    <xsl:param name="captions"/>
    <xsl:param name="rows"/>
    <table border="2" borderColor="midnightblue" width="100%" frame="box">
      <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="$captions"/></xsl:call-template></tr>
      <xsl:copy-of select="$rows"/>
    </table>
  </xsl:template>
  <xsl:template name="KindTitle">
    <xsl:param name="kind"/>
    <xsl:choose>
      <xsl:when test="$kind = 'UserAccount'">User Account</xsl:when>
      <xsl:when test="$kind = 'StoredProcedure'">Stored Procedure</xsl:when>
      <xsl:when test="$kind = 'UserDefinedType'">User Defined Type</xsl:when>
      <xsl:otherwise><xsl:value-of select="$kind"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Page header and footers -->
  <xsl:template match="ExecInfo">
    <center>
      <xsl:choose>
        <xsl:when test="$REPORT_TYPE = 'main'"><strong>Migrava <xsl:value-of select="@name"/> Report</strong></xsl:when>
        <xsl:otherwise><a href="./migrava_report.html"><strong>Migrava <xsl:value-of select="@name"/> Report</strong></a></xsl:otherwise>
      </xsl:choose>
      <br/><br/>
      <span>Version: <xsl:value-of select="@version"/></span><br/>
      <span>Timestamp: <xsl:value-of select="@endTime"/></span><br/>
      <span>Source Database: <xsl:value-of select="@sourceDB"/></span>
      <span> Server: <xsl:choose><xsl:when test="@server"><xsl:value-of select="@server"/></xsl:when><xsl:otherwise>-</xsl:otherwise></xsl:choose></span>
      <span> DSN name: <xsl:value-of select="@DSN"/></span><br/>
      <span>Target Database: <xsl:choose><xsl:when test="string(@targetDB)"><xsl:value-of select="@targetDB"/></xsl:when><xsl:otherwise>-</xsl:otherwise></xsl:choose></span>
    </center>
  </xsl:template>
  <xsl:template name="PageFooter">
    <xsl:if test="$DETAIL_REPORT = '1' and (contains($kinds, concat('|', $REPORT_TYPE, '|')) or $REPORT_TYPE = 'detailed')">
      <br/><center><strong>
        <xsl:choose>
          <xsl:when test="$REPORT_TYPE = 'detailed'"><a href="./migrava_detailed_report.html#">Back to Top</a></xsl:when>
          <xsl:otherwise><a href="./{$REPORT_TYPE}.html#">Back to Top</a></xsl:otherwise>
        </xsl:choose>
      </strong></center>
    </xsl:if>
  </xsl:template>
  <xsl:template name="MainPageFooter">
    <xsl:if test="$DETAIL_REPORT = '1'">
      <br/><center><strong><a href="./migrava_detailed_report.html">Detailed Migrava Report</a></strong></center>
      <center>This section contains detailed information about conversions.</center>
    </xsl:if>
  </xsl:template>

  <!-- Object summary of the main page -->
  <xsl:template match="ObjectsSummaryInformation">
    <xsl:choose>
      <xsl:when test="$REPORT_TYPE = 'main' and Objects/Object[@type != 'Script'] and Total">
        <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Objects Summary Information'"/></xsl:call-template>
        <table border="2" borderColor="midnightblue" width="100%" frame="box">
          <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Type|Total Number|Size (bytes)|Rows of data* / Lines of code|Measured lines of code**|Parsed|Not Parsed|Time (sec)|'"/></xsl:call-template></tr>
          <xsl:for-each select="Objects/Object[@type != 'Script']">
            <tr>
              <td><xsl:choose>
                <xsl:when test="$DETAIL_REPORT = '1' and contains($kinds, concat('|', @type, '|'))"><a href="./{@type}.html"><xsl:value-of select="@type"/></a></xsl:when>
                <xsl:otherwise><xsl:value-of select="@type"/></xsl:otherwise>
              </xsl:choose></td>
              <td><xsl:value-of select="@number"/></td>
              <td><xsl:value-of select="@size"/></td>
              <td><xsl:value-of select="@lines"/><xsl:if test="@type = 'Table'">*</xsl:if></td>
              <td><xsl:choose><xsl:when test="@type = 'Table'">-</xsl:when><xsl:otherwise><xsl:value-of select="@logLines"/></xsl:otherwise></xsl:choose></td>
              <td><xsl:value-of select="@parsed"/></td>
              <td><xsl:value-of select="@failed"/></td>
              <td><xsl:value-of select="@time"/></td>
            </tr>
          </xsl:for-each>
        </table>
        <span>**Measured lines of code is Size divided by 33</span><br/>
        <xsl:variable name="size"><xsl:call-template name="sum"><xsl:with-param name="values" select="Total/@size"/></xsl:call-template></xsl:variable>
        <xsl:variable name="logSize"><xsl:call-template name="sum"><xsl:with-param name="values" select="Total/@logSize"/></xsl:call-template></xsl:variable>
        <span>Total: <xsl:value-of select="Total/@objects"/> object(s), <xsl:call-template name="print_data"><xsl:with-param name="size" select="$size"/></xsl:call-template> of data, <xsl:call-template name="print_data"><xsl:with-param name="size" select="$logSize"/></xsl:call-template> in BL, <xsl:value-of select="Total/@rows"/> row(s), <xsl:value-of select="Total/@lines"/> line(s), <xsl:value-of select="Total/@logLines"/> measured line(s), <xsl:value-of select="Total/@ok"/> Ok, <xsl:value-of select="Total/@failed"/> Failed, <xsl:value-of select="Total/@time"/> sec</span>
        <xsl:call-template name="MainPageFooter"/>
      </xsl:when>
      <xsl:otherwise><xsl:call-template name="copy_element"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- One kind's page -->
  <xsl:template match="ConversionSummary/Table | ConversionSummary/View | ConversionSummary/Synonym | ConversionSummary/UserAccount | ConversionSummary/Sequence | ConversionSummary/StoredProcedure | ConversionSummary/Function | ConversionSummary/Trigger | ConversionSummary/Package | ConversionSummary/UserDefinedType">
    <xsl:choose>
      <xsl:when test="$REPORT_TYPE = name()">
        <xsl:variable name="kind"><xsl:call-template name="KindTitle"><xsl:with-param name="kind" select="name()"/></xsl:call-template></xsl:variable>
        <xsl:choose>
          <xsl:when test="name() = 'Table'">
            <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Table Export and Parser Summary'"/></xsl:call-template>
            <table border="2" borderColor="midnightblue" width="100%" frame="box">
              <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Table Name|Number of Rows|Size of Data (bytes)|Export Status|Export Time (sec)|'"/></xsl:call-template></tr>
              <xsl:for-each select="Object">
                <tr><td><xsl:value-of select="@name"/></td><td><xsl:value-of select="@numOfLines"/></td><td><xsl:value-of select="@size"/></td><td><xsl:value-of select="@convStatus"/></td><td><xsl:value-of select="@convTime"/></td></tr>
              </xsl:for-each>
            </table>
          </xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="concat($kind, ' Parser Summary')"/></xsl:call-template>
            <table border="2" borderColor="midnightblue" width="100%" frame="box">
              <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="concat($kind, ' Name|Size (bytes)|Lines of code|Measured lines of code*|Parser Status|Time (sec)|')"/></xsl:call-template></tr>
              <xsl:for-each select="Object">
                <tr><td><xsl:value-of select="@name"/></td><td><xsl:value-of select="@size"/></td><td><xsl:value-of select="@numOfLines"/></td><td><xsl:value-of select="@numOfLogLines"/></td><td><xsl:value-of select="@convStatus"/></td><td><xsl:value-of select="@convTime"/></td></tr>
              </xsl:for-each>
            </table>
            <span>*Measured lines of code is Size divided by 33</span><br/>
          </xsl:otherwise>
        </xsl:choose>
        <xsl:for-each select="Total">
          <span>Total: <xsl:value-of select="@count"/> object(s), <xsl:call-template name="print_data"><xsl:with-param name="size" select="@totalSize"/></xsl:call-template>, <xsl:choose>
            <xsl:when test="name(..) = 'Table'"><xsl:value-of select="@totalLines"/> row(s), </xsl:when>
            <xsl:otherwise><xsl:value-of select="@totalLines"/> line(s), <xsl:value-of select="@totalLogLines"/> measured line(s), </xsl:otherwise>
          </xsl:choose><xsl:value-of select="@ok"/> Ok, <xsl:value-of select="@failed"/> Failed, <xsl:value-of select="@totalTime"/> sec</span>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise><xsl:call-template name="copy_element"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Converted scripts on the main page -->
  <xsl:template match="ConversionSummary/Script">
    <xsl:choose>
      <xsl:when test="$REPORT_TYPE = 'main' and Object and Total">
        <xsl:variable name="patterns" select="../following::PatternReport[1]"/>
        <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Script Conversion Summary'"/></xsl:call-template>
        <table border="2" borderColor="midnightblue" width="100%" frame="box">
          <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Script Name|Conversion Time|Number of Lines|Conversion Status|'"/></xsl:call-template></tr>
          <xsl:for-each select="Object[string(@name)]">
            <xsl:variable name="name" select="@name"/>
            <xsl:variable name="url" select="key('patternPage', $name)[$patterns and count(.. | $patterns) = 1][1]/@url"/>
            <tr>
              <td><xsl:choose>
                <xsl:when test="$url"><a href="./{$url}"><xsl:value-of select="@name"/></a></xsl:when>
                <xsl:otherwise><xsl:value-of select="@name"/></xsl:otherwise>
              </xsl:choose></td>
              <td><xsl:value-of select="@convTime"/></td>
              <td><xsl:value-of select="@numOfLines"/> line(s)</td>
              <td><xsl:value-of select="@convStatus"/></td>
            </tr>
          </xsl:for-each>
        </table>
        <span>Total: <xsl:value-of select="Total/@count"/> object(s), <xsl:value-of select="Total/@ok"/> Ok, <xsl:value-of select="Total/@failed"/> Failed, <xsl:value-of select="Total/@totalTime"/> sec</span>
        <xsl:call-template name="MainPageFooter"/>
      </xsl:when>
      <xsl:otherwise><xsl:call-template name="copy_element"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Identifiers the conversion changed: every one on the main page, by kind on the detailed page -->
  <xsl:template match="IdentifierNames">
    <xsl:choose>
      <xsl:when test="$REPORT_TYPE = 'main'">
        <xsl:if test="Identifier">
          <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Names Changed'"/></xsl:call-template>
          <table border="2" borderColor="midnightblue" width="100%" frame="box">
            <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Kind|Source name|Target name|Reason|'"/></xsl:call-template></tr>
            <xsl:for-each select="Identifier">
              <tr><td><xsl:value-of select="@type"/></td><td><xsl:if test="string(@table)"><xsl:value-of select="concat(@table, '.')"/></xsl:if><xsl:value-of select="@source"/></td><td><xsl:value-of select="@target"/></td><td><xsl:value-of select="@reason"/></td></tr>
            </xsl:for-each>
          </table>
        </xsl:if>
      </xsl:when>
      <xsl:when test="$detailed">
        <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Conversion Requiring Application Modification'"/></xsl:call-template>
        <center>This section contains information about conversions that may require modification of applications after the database conversion.</center>
        <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Identifiers'"/></xsl:call-template>
        <center>This section contains information about identifiers (object names) modified by Migrava during the conversion.</center>
        <xsl:choose>
          <xsl:when test="not(Identifier)"><center>No identifiers were modified during the conversion.</center></xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'Table'"/><xsl:with-param name="title" select="'Tables'"/></xsl:call-template>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'Column'"/><xsl:with-param name="title" select="'Columns'"/><xsl:with-param name="byTable" select="true()"/></xsl:call-template>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'Index'"/><xsl:with-param name="title" select="'Indexes'"/><xsl:with-param name="byTable" select="true()"/></xsl:call-template>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'View'"/><xsl:with-param name="title" select="'Views'"/></xsl:call-template>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'StoredProcedure'"/><xsl:with-param name="title" select="'Stored Procedures'"/></xsl:call-template>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'ReferencesConstraint'"/><xsl:with-param name="title" select="'References Constraints'"/><xsl:with-param name="byTable" select="true()"/></xsl:call-template>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'Trigger'"/><xsl:with-param name="title" select="'Triggers'"/></xsl:call-template>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'Function'"/><xsl:with-param name="title" select="'Functions'"/></xsl:call-template>
            <xsl:call-template name="IdentifierBlock"><xsl:with-param name="type" select="'Package'"/><xsl:with-param name="title" select="'Packages'"/></xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise><xsl:call-template name="copy_element"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
  <xsl:template name="IdentifierBlock">
    <xsl:param name="type"/>
    <xsl:param name="title"/>
    <xsl:param name="byTable" select="false()"/>
    <xsl:variable name="entries" select="Identifier[@type = $type]"/>
    <xsl:if test="$entries">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="$title"/></xsl:call-template>
      <xsl:choose>
        <xsl:when test="not($byTable)">
          <table border="2" borderColor="midnightblue" width="100%" frame="box">
            <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Source name|Target name|Reason|'"/></xsl:call-template></tr>
            <xsl:for-each select="$entries"><tr><td><xsl:value-of select="@source"/></td><td><xsl:value-of select="@target"/></td><td><xsl:value-of select="@reason"/></td></tr></xsl:for-each>
          </table>
        </xsl:when>
        <xsl:otherwise>
          <xsl:variable name="tables" select="../IdentifierNames/Identifier[@type = 'Table']"/>
          <xsl:for-each select="$tables">
            <xsl:variable name="table" select="@source"/>
            <xsl:if test="$entries[@table = $table]">
              <table border="2" borderColor="midnightblue" width="100%" frame="box">
                <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Table|Source name|Target name|Reason|'"/></xsl:call-template></tr>
                <xsl:for-each select="$entries[@table = $table]"><tr><td><xsl:value-of select="@table"/></td><td><xsl:value-of select="@source"/></td><td><xsl:value-of select="@target"/></td><td><xsl:value-of select="@reason"/></td></tr></xsl:for-each>
              </table>
            </xsl:if>
          </xsl:for-each>
          <xsl:variable name="unmatched" select="$entries[string(@table) and not(@table = $tables/@source)]"/>
          <xsl:if test="$unmatched">
            <table border="2" borderColor="midnightblue" width="100%" frame="box">
              <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Table|Source name|Target name|Reason|'"/></xsl:call-template></tr>
              <xsl:for-each select="$unmatched"><xsl:sort select="@table"/><tr><td><xsl:value-of select="@table"/></td><td><xsl:value-of select="@source"/></td><td><xsl:value-of select="@target"/></td><td><xsl:value-of select="@reason"/></td></tr></xsl:for-each>
            </table>
          </xsl:if>
          <xsl:if test="$entries[not(string(@table))]">
            <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Other'"/></xsl:call-template>
            <table border="2" borderColor="midnightblue" width="100%" frame="box">
              <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Source name|Target name|Comment|'"/></xsl:call-template></tr>
              <xsl:for-each select="$entries[not(string(@table))]"><tr><td><xsl:value-of select="@source"/></td><td><xsl:value-of select="@target"/></td><td><xsl:value-of select="@comment"/></td></tr></xsl:for-each>
            </table>
          </xsl:if>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- Conversion findings, section by section -->
  <xsl:template match="PatternReport">
    <xsl:variable name="reports" select=".//Report"/>
    <xsl:if test="$detailed and $reports[@reason]">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Data types'"/></xsl:call-template>
      <center>This section contains information about data types modified by Migrava during the conversion.</center>
      <xsl:for-each select="Object[starts-with(@name, 'DataTypeMapping')][.//Report[@reason]]">
        <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="concat('Table ', (.//Report[@reason])[1]/@nameTrg)"/></xsl:call-template>
        <table border="2" borderColor="midnightblue" width="100%" frame="box">
          <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Source column name|Target column name|Source data type|Target data type|Reason|'"/></xsl:call-template></tr>
          <xsl:for-each select=".//Report[@reason]">
            <xsl:sort select="@pos" data-type="number"/>
            <tr><td><xsl:value-of select="@column"/></td><td><xsl:value-of select="@columnTrg"/></td><td><xsl:value-of select="@sourceDt"/></td><td><xsl:value-of select="@targetDt"/></td>
              <td><xsl:choose><xsl:when test="@reason = 'User'">Changed by user</xsl:when><xsl:otherwise>Default mapping</xsl:otherwise></xsl:choose></td></tr>
          </xsl:for-each>
        </table>
      </xsl:for-each>
    </xsl:if>
    <xsl:call-template name="KindObjectsSummary"><xsl:with-param name="reports" select="$reports"/></xsl:call-template>
    <xsl:if test="$REPORT_TYPE = 'detailed' and $reports[@PatReportJoin]">
      <xsl:variable name="joins" select="$reports[@PatReportJoin]"/>
      <br/><center><strong>Statements with <xsl:value-of select="$joins[1]/@PatReportJoin"/> or Above Joins Summary</strong></center><br/>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Name|Number of Statements|'"/></xsl:call-template></tr>
        <xsl:for-each select="$joins"><tr><td><xsl:value-of select="ancestor::Object[1]/@name"/></td><td><xsl:value-of select="@PatReportJoinCnt"/></td></tr></xsl:for-each>
      </table>
      <span>Total: <xsl:value-of select="count($joins)"/> object(s), <xsl:value-of select="$joins[last()]/@PatReportJoinTCnt"/> statement(s)</span>
    </xsl:if>
    <xsl:if test="$REPORT_TYPE = 'detailed' and $reports[@PatReportObjOpr]">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Objects Operations Summary'"/></xsl:call-template>
      <xsl:call-template name="OperationsBlock"><xsl:with-param name="title" select="'Tables'"/><xsl:with-param name="rows" select="$reports[@PatReportObjOpr = 'Permanent Table' or @PatReportObjOpr = 'Temporary Table']"/></xsl:call-template>
      <xsl:call-template name="OperationsBlock"><xsl:with-param name="title" select="'Transactions'"/><xsl:with-param name="rows" select="$reports[@PatReportObjOpr = 'Transaction']"/></xsl:call-template>
      <xsl:call-template name="OperationsBlock"><xsl:with-param name="title" select="'Stored Procedures'"/><xsl:with-param name="rows" select="$reports[@PatReportObjOpr = 'Stored Procedure']"/></xsl:call-template>
    </xsl:if>
    <xsl:if test="$REPORT_TYPE = 'detailed' and $reports[@PatReportWarning]">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Warnings Summary'"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Name|Reason|'"/></xsl:call-template></tr>
        <xsl:for-each select="$reports[@PatReportWarning]"><tr><td><xsl:value-of select="ancestor::Object[1]/@name"/></td><td><xsl:value-of select="@PatReportWarning"/></td></tr></xsl:for-each>
      </table>
      <span>Total: <xsl:value-of select="count($reports[@PatReportWarning])"/> Warning(s)</span>
    </xsl:if>
    <xsl:if test="$REPORT_TYPE = 'Package'">
      <xsl:for-each select="Object[.//Report[@PatReportPkgObj]]">
        <xsl:variable name="members" select=".//Report[@PatReportPkgObj]"/>
        <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="concat('Package ', @name, ' Information Summary')"/></xsl:call-template>
        <table border="2" borderColor="midnightblue" width="100%" frame="box">
          <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Type|Object Name|Lines of code|'"/></xsl:call-template></tr>
          <xsl:for-each select="$members"><tr><td><xsl:value-of select="@PatReportPkgObj"/></td><td><xsl:value-of select="@PatReportPkgObjN"/></td><td><xsl:value-of select="@PatReportStatObjLn"/></td></tr></xsl:for-each>
        </table>
        <xsl:variable name="procedures" select="$members[@PatReportPkgObj = 'Procedure']"/>
        <xsl:variable name="functions" select="$members[@PatReportPkgObj = 'Function']"/>
        <span>Total: <xsl:value-of select="count($procedures)"/> Procedure(s), <xsl:call-template name="LastNumber"><xsl:with-param name="value" select="$procedures[last()]/@PatReportStatObjTLn"/></xsl:call-template> line(s), <xsl:value-of select="count($functions)"/> Function(s), <xsl:call-template name="LastNumber"><xsl:with-param name="value" select="$functions[last()]/@PatReportStatObjTLn"/></xsl:call-template> line(s)</span>
      </xsl:for-each>
    </xsl:if>
    <xsl:if test="$REPORT_TYPE = 'script'">
      <xsl:for-each select="Object[@name = $SCRIPT_NAME][1]">
        <xsl:call-template name="ScriptInformation"/>
      </xsl:for-each>
    </xsl:if>
    <xsl:if test="$REPORT_TYPE = 'detailed' and $reports[@PatReportDFStat]">
      <xsl:variable name="conditions" select="$reports[@PatReportDFStat]"/>
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Dataflow Analysis'"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Condition Type|Total Number|'"/></xsl:call-template></tr>
        <tr><td>Fully matching</td><td><xsl:value-of select="count($conditions[@PatReportStatDFTp = 'fully'])"/></td></tr>
        <tr><td>Partially matching by range</td><td><xsl:value-of select="count($conditions[@PatReportStatDFTp = 'partially by range'])"/></td></tr>
        <tr><td>Partially matching by variable</td><td><xsl:value-of select="count($conditions[@PatReportStatDFTp = 'partially by var'])"/></td></tr>
        <tr><td>Not matching</td><td><xsl:value-of select="count($conditions[@PatReportStatDFTp = 'not'])"/></td></tr>
      </table>
      <xsl:call-template name="DataflowTotal"><xsl:with-param name="conditions" select="$conditions"/></xsl:call-template>
      <xsl:for-each select="Object[.//Report[@PatReportDFStat]]">
        <xsl:variable name="own" select=".//Report[@PatReportDFStat]"/>
        <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="@name"/></xsl:call-template>
        <table border="2" borderColor="midnightblue" width="100%" frame="box">
          <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Condition type|Line number|Statement type|Line Code|'"/></xsl:call-template></tr>
          <xsl:for-each select="$own">
            <xsl:sort select="@PatReportStatDFLn" data-type="number"/>
            <tr><td><xsl:value-of select="@PatReportStatDFTp"/></td><td><xsl:value-of select="@PatReportStatDFLn"/></td><td><xsl:value-of select="@PatReportStatDFStrSt"/></td><td><xsl:value-of select="@PatReportStatDFStrt"/></td></tr>
          </xsl:for-each>
        </table>
        <xsl:call-template name="DataflowTotal"><xsl:with-param name="conditions" select="$own"/></xsl:call-template>
      </xsl:for-each>
    </xsl:if>
    <xsl:variable name="manual" select="$reports[@PatReportObjTp]"/>
    <xsl:if test="$REPORT_TYPE = 'detailed' and $manual">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Conversion Requiring Manual Modification'"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Type|Object Name|Message Type|Description|'"/></xsl:call-template></tr>
        <xsl:for-each select="$manual">
          <xsl:sort select="@PatReportObjTp"/><xsl:sort select="@PatReportObj"/><xsl:sort select="ancestor::Object[1]/@name"/>
          <xsl:variable name="name" select="ancestor::Object[1]/@name"/>
          <tr><td><xsl:value-of select="@PatReportObjTp"/></td><td><xsl:value-of select="@PatReportObj"/></td>
            <td><xsl:choose><xsl:when test="starts-with($name, '##DynError##') or starts-with($name, '##DynWarning##') or starts-with(@PatName, 'Not converted (')">Warning</xsl:when><xsl:otherwise>Info</xsl:otherwise></xsl:choose></td>
            <td><xsl:choose>
              <xsl:when test="starts-with($name, '##CartInfo##')">Possible Cartesian Product</xsl:when>
              <xsl:when test="starts-with($name, '##DynError##')">Dynamic SQL not converted</xsl:when>
              <xsl:when test="starts-with($name, '##DynWarning##')">Dynamic SQL not changed</xsl:when>
              <xsl:when test="starts-with($name, '##DInfo##')">Contains Dynamic SQL</xsl:when>
              <xsl:when test="starts-with(@PatName, 'Not converted (')"><xsl:value-of select="@PatName"/></xsl:when>
            </xsl:choose></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:if test="$REPORT_TYPE = 'detailed' and $reports[@ObjReportSrc]">
      <xsl:variable name="described" select="$reports[@ObjReportSrc]"/>
      <xsl:call-template name="DescriptionGroup"><xsl:with-param name="number" select="'1'"/><xsl:with-param name="title" select="'Tables'"/><xsl:with-param name="type" select="'Table'"/></xsl:call-template>
      <xsl:call-template name="DescriptionGroup"><xsl:with-param name="number" select="'2'"/><xsl:with-param name="title" select="'Triggers'"/><xsl:with-param name="type" select="'Trigger'"/></xsl:call-template>
      <xsl:call-template name="DescriptionGroup"><xsl:with-param name="number" select="'3'"/><xsl:with-param name="title" select="'Views'"/><xsl:with-param name="type" select="'View'"/></xsl:call-template>
      <xsl:if test="$described[@ObjReportType = 'Function' or @ObjReportType = 'Procedure']">
        <br/><h3>4 Functions and Procedures</h3>
        <xsl:call-template name="DescriptionGroup"><xsl:with-param name="number" select="'4.1'"/><xsl:with-param name="title" select="'Functions'"/><xsl:with-param name="type" select="'Function'"/></xsl:call-template>
        <xsl:call-template name="DescriptionGroup"><xsl:with-param name="number" select="'4.2'"/><xsl:with-param name="title" select="'Procedures'"/><xsl:with-param name="type" select="'Procedure'"/></xsl:call-template>
      </xsl:if>
    </xsl:if>
    <xsl:variable name="plain" select="$reports[@PatReportSrc or @PatReportError or @PatReportCnt or @PatReport][not(@PatReportObjTp)]"/>
    <xsl:if test="$REPORT_TYPE = 'detailed' and $plain">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Database Object Modification'"/></xsl:call-template>
      <center>This section contains information about conversion of database object that may require modification of applications.</center>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <xsl:choose>
          <xsl:when test="$plain[@PatReportSrc and @PatReportTrg]">
            <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Name database object|Source|Target|'"/></xsl:call-template></tr>
            <xsl:for-each select="$plain[@PatReportSrc]"><tr><td><xsl:value-of select="ancestor::Object[1]/@name"/></td><td><xsl:value-of select="@PatReportSrc"/></td><td><xsl:value-of select="@PatReportTrg"/></td></tr></xsl:for-each>
          </xsl:when>
          <xsl:when test="$plain[@PatReportError]">
            <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'File|Name database object|'"/></xsl:call-template></tr>
            <xsl:for-each select="$plain[@PatReportError]"><tr><td><xsl:value-of select="ancestor::Object[1]/@name"/></td><td><xsl:value-of select="@PatReportError"/></td></tr></xsl:for-each>
          </xsl:when>
          <xsl:when test="$plain[@PatReportCnt]">
            <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Name database object|Count|Sample|'"/></xsl:call-template></tr>
            <xsl:for-each select="$plain[@PatReportCnt]"><tr><td><xsl:value-of select="ancestor::Object[1]/@name"/></td><td><xsl:value-of select="@PatReportCnt"/></td><td><xsl:value-of select="@PatReportSample"/></td></tr></xsl:for-each>
          </xsl:when>
          <xsl:otherwise>
            <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Name database object|Modification|'"/></xsl:call-template></tr>
            <xsl:for-each select="$plain[@PatReport]"><tr><td><xsl:value-of select="ancestor::Object[1]/@name"/></td><td><xsl:value-of select="@PatReport"/></td></tr></xsl:for-each>
          </xsl:otherwise>
        </xsl:choose>
      </table>
    </xsl:if>
  </xsl:template>

  <!-- A number, or 0 when the value is not one. -->
  <xsl:template name="LastNumber">
    <xsl:param name="value"/>
    <xsl:choose>
      <xsl:when test="string(number($value)) = 'NaN'">0</xsl:when>
      <xsl:otherwise><xsl:value-of select="number($value)"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The counted objects of a kind's page. -->
  <xsl:template name="KindObjectsSummary">
    <xsl:param name="reports"/>
    <xsl:variable name="type">
      <xsl:choose>
        <xsl:when test="$REPORT_TYPE = 'Table'">Table</xsl:when>
        <xsl:when test="$REPORT_TYPE = 'View'">View</xsl:when>
        <xsl:when test="$REPORT_TYPE = 'Trigger'">Trigger</xsl:when>
        <xsl:when test="$REPORT_TYPE = 'StoredProcedure'">Procedure</xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="counted" select="$reports[@PatReportObjStatTp = $type]"/>
    <xsl:if test="string($type) and $counted">
      <xsl:variable name="all" select="$reports[@PatReportObjStatTp]"/>
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Objects Summary Information'"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Type|Total Number|Lines of code|'"/></xsl:call-template></tr>
        <tr>
          <td><xsl:choose>
            <xsl:when test="$type = 'Procedure'">Stored Procedures</xsl:when>
            <xsl:otherwise><xsl:value-of select="$type"/>s</xsl:otherwise>
          </xsl:choose></td>
          <td><xsl:value-of select="count($counted)"/></td>
          <td><xsl:value-of select="$counted[last()]/@PatReportStatObjTLn"/></td>
        </tr>
      </table>
      <span>Total: <xsl:value-of select="count($all)"/> Object(s), <xsl:call-template name="LastNumber"><xsl:with-param name="value" select="$all[last()]/@PatReportStatObjAllLn"/></xsl:call-template> line(s)</span>
    </xsl:if>
  </xsl:template>

  <xsl:template name="OperationsBlock">
    <xsl:param name="title"/>
    <xsl:param name="rows"/>
    <xsl:if test="$rows">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="$title"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Type|Object Name|Operation Type|Number of Operations|'"/></xsl:call-template></tr>
        <xsl:for-each select="$rows">
          <xsl:sort select="@PatReportObjOpr"/><xsl:sort select="@PatReportObjOprN"/><xsl:sort select="@PatReportObjOprTp"/>
          <tr><td><xsl:value-of select="@PatReportObjOpr"/></td><td><xsl:value-of select="@PatReportObjOprN"/></td><td><xsl:value-of select="@PatReportObjOprTp"/></td><td><xsl:value-of select="@PatReportObjOprCnt"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
  </xsl:template>

  <xsl:template name="DataflowTotal">
    <xsl:param name="conditions"/>
    <span>Total: <xsl:value-of select="count($conditions)"/> Condition(s), <xsl:value-of select="count($conditions[@PatReportStatDFTp = 'fully'])"/> Fully matching, <xsl:value-of select="count($conditions[@PatReportStatDFTp = 'partially by range' or @PatReportStatDFTp = 'partially by var'])"/> Partially matching</span>
  </xsl:template>

  <!-- One script's page: its objects, operations and functions. -->
  <xsl:template name="ScriptInformation">
    <xsl:variable name="reports" select=".//Report"/>
    <br/><center><strong>Script <xsl:value-of select="@name"/> Information Summary</strong></center><br/>
    <xsl:call-template name="ScriptObjects"><xsl:with-param name="rows" select="$reports[@PatReportObjStatTp = 'Table']"/><xsl:with-param name="title" select="'Tables'"/><xsl:with-param name="unit" select="'Table(s)'"/></xsl:call-template>
    <xsl:call-template name="ScriptObjects"><xsl:with-param name="rows" select="$reports[@PatReportObjStatTp = 'View']"/><xsl:with-param name="title" select="'Views'"/><xsl:with-param name="unit" select="'View(s)'"/></xsl:call-template>
    <xsl:call-template name="ScriptObjects"><xsl:with-param name="rows" select="$reports[@PatReportObjStatTp = 'Trigger']"/><xsl:with-param name="title" select="'Triggers'"/><xsl:with-param name="unit" select="'Trigger(s)'"/></xsl:call-template>
    <xsl:call-template name="ScriptObjects"><xsl:with-param name="rows" select="$reports[@PatReportObjStatTp = 'Procedure']"/><xsl:with-param name="title" select="'Stored Procedures'"/><xsl:with-param name="unit" select="'Procedure(s)'"/></xsl:call-template>
    <xsl:call-template name="ScriptObjects"><xsl:with-param name="rows" select="$reports[@PatReportObjStatTp = 'Function']"/><xsl:with-param name="title" select="'Functions'"/><xsl:with-param name="unit" select="'Function(s)'"/></xsl:call-template>
    <xsl:if test="$reports[@PatReportStatOpr]">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Operations'"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Operation Type|Number of SQL statements|'"/></xsl:call-template></tr>
        <xsl:for-each select="$reports[@PatReportStatOpr]">
          <xsl:sort select="@PatReportStatOpr"/>
          <tr><td><xsl:value-of select="@PatReportStatOpr"/></td><td><xsl:value-of select="@PatReportStatOprCnt"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:if test="$reports[@PatReportStatFunc]">
      <xsl:variable name="mapping">
        <xsl:if test="function-available('dbinfo:GetDatFile') and function-available('dbinfo:GetSourceDatabase') and function-available('dbinfo:GetDestDatabase')">
          <xsl:value-of select="concat('&#10;', dbinfo:GetDatFile('SQL_function_mapping.dat'), '&#10;')"/>
        </xsl:if>
      </xsl:variable>
      <xsl:variable name="pair">
        <xsl:if test="string($mapping)"><xsl:value-of select="concat('&#10;', dbinfo:GetSourceDatabase(), ';', dbinfo:GetDestDatabase(), ';')"/></xsl:if>
      </xsl:variable>
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'SQL Functions'"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Source Function Name|Target Function Name|Number of Functions|'"/></xsl:call-template></tr>
        <xsl:for-each select="$reports[@PatReportStatFunc]">
          <xsl:sort select="@PatReportStatFunc"/>
          <xsl:variable name="key" select="concat($pair, @PatReportStatFunc)"/>
          <xsl:variable name="entry" select="substring-before(substring-after($mapping, $key), '&#10;')"/>
          <tr>
            <xsl:choose>
              <xsl:when test="string($pair) and contains($mapping, $key) and contains($entry, ';')">
                <td><xsl:value-of select="concat(@PatReportStatFunc, substring-before($entry, ';'))"/></td>
                <td><xsl:value-of select="substring-after($entry, ';')"/></td>
              </xsl:when>
              <xsl:otherwise><td><xsl:value-of select="@PatReportStatFunc"/></td><td>-</td></xsl:otherwise>
            </xsl:choose>
            <td><xsl:value-of select="@PatReportStatFuncCnt"/></td>
          </tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:if test="$reports[@PatReportStatUdf]">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'User Defined Functions'"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Function Name|Number of Functions|'"/></xsl:call-template></tr>
        <xsl:for-each select="$reports[@PatReportStatUdf]">
          <xsl:sort select="@PatReportStatUdf"/>
          <tr><td><xsl:value-of select="@PatReportStatUdf"/></td><td><xsl:value-of select="@PatReportStatUdfCnt"/></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:variable name="objects" select="$reports[@PatReportObjStatTp]"/>
    <span>Total: <xsl:value-of select="count($objects)"/> Object(s), <xsl:call-template name="LastNumber"><xsl:with-param name="value" select="$objects[last()]/@PatReportStatObjAllLn"/></xsl:call-template> line(s)</span>
  </xsl:template>
  <xsl:template name="ScriptObjects">
    <xsl:param name="rows"/>
    <xsl:param name="title"/>
    <xsl:param name="unit"/>
    <xsl:if test="$rows">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="$title"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Type|Object Name|Lines of code|'"/></xsl:call-template></tr>
        <xsl:for-each select="$rows"><tr><td><xsl:value-of select="@PatReportObjStatTp"/></td><td><xsl:value-of select="@PatReportStatObjN"/></td><td><xsl:value-of select="@PatReportStatObjLn"/></td></tr></xsl:for-each>
      </table>
      <span>Total: <xsl:value-of select="count($rows)"/><xsl:text> </xsl:text><xsl:value-of select="$unit"/>, <xsl:value-of select="$rows[last()]/@PatReportStatObjTLn"/> line(s)</span>
    </xsl:if>
  </xsl:template>

  <!-- Source and target descriptions of the objects of one type: each Report row is one column or
       argument ("1##ColPos##id##ColMap##integer", "1##ParPos##p##ParMap##int##ParMod##IN"). -->
  <xsl:template name="DescriptionGroup">
    <xsl:param name="number"/>
    <xsl:param name="title"/>
    <xsl:param name="type"/>
    <xsl:if test=".//Report[@ObjReportSrc][@ObjReportType = $type]">
      <br/><h3><xsl:value-of select="concat($number, ' ', $title)"/></h3>
      <xsl:for-each select="Object[.//Report[@ObjReportSrc][@ObjReportType = $type]]">
        <xsl:sort select="@name"/>
        <xsl:variable name="own" select=".//Report[@ObjReportSrc][@ObjReportType = $type]"/>
        <h4><xsl:value-of select="concat($number, '.', position(), ' ', @name)"/></h4>
        <xsl:call-template name="DescriptionBlock"><xsl:with-param name="product" select="'SQLAnywhere:'"/><xsl:with-param name="name" select="@name"/><xsl:with-param name="type" select="$own[1]/@ObjReportType"/><xsl:with-param name="return" select="$own[1]/@ObjReportSrcRet"/><xsl:with-param name="items" select="$own/@ObjReportSrc"/></xsl:call-template>
        <xsl:call-template name="DescriptionBlock"><xsl:with-param name="product" select="'Oracle:'"/><xsl:with-param name="name" select="$own[1]/@ObjReportTrgName"/><xsl:with-param name="type" select="$own[1]/@ObjReportType"/><xsl:with-param name="return" select="$own[1]/@ObjReportTrgRet"/><xsl:with-param name="items" select="$own/@ObjReportTrg"/></xsl:call-template>
      </xsl:for-each>
    </xsl:if>
  </xsl:template>
  <xsl:template name="DescriptionBlock">
    <xsl:param name="product"/>
    <xsl:param name="name"/>
    <xsl:param name="type"/>
    <xsl:param name="return"/>
    <xsl:param name="items"/>
    <strong><xsl:value-of select="$product"/></strong><br/>
    <span>Name: <xsl:value-of select="$name"/></span><br/>
    <xsl:if test="$type = 'Function'"><span>Type: Function</span><br/><span>Return: <xsl:value-of select="$return"/></span><br/></xsl:if>
    <xsl:if test="$type = 'Procedure'"><span>Type: Procedure</span><br/></xsl:if>
    <xsl:choose>
      <xsl:when test="$items[contains(., '##ParPos##')]">
        <table border="2" borderColor="midnightblue" width="100%" frame="box">
          <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'No|Argument Name|Data Type|Argument Type|'"/></xsl:call-template></tr>
          <xsl:for-each select="$items[contains(., '##ParPos##')]">
            <xsl:sort select="substring-before(., '##ParPos##')" data-type="number"/>
            <xsl:variable name="rest" select="substring-after(., '##ParPos##')"/>
            <xsl:variable name="type" select="substring-after($rest, '##ParMap##')"/>
            <tr><td><xsl:value-of select="substring-before(., '##ParPos##')"/></td><td><xsl:value-of select="substring-before($rest, '##ParMap##')"/></td><td><xsl:value-of select="substring-before($type, '##ParMod##')"/></td><td><xsl:value-of select="substring-after($type, '##ParMod##')"/></td></tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:when test="$items[contains(., '##ColPos##')]">
        <table border="2" borderColor="midnightblue" width="100%" frame="box">
          <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'No|Column Name|Data Type|'"/></xsl:call-template></tr>
          <xsl:for-each select="$items[contains(., '##ColPos##')]">
            <xsl:sort select="substring-before(., '##ColPos##')" data-type="number"/>
            <xsl:variable name="rest" select="substring-after(., '##ColPos##')"/>
            <tr><td><xsl:value-of select="substring-before(., '##ColPos##')"/></td><td><xsl:value-of select="substring-before($rest, '##ColMap##')"/></td><td><xsl:value-of select="substring-after($rest, '##ColMap##')"/></td></tr>
          </xsl:for-each>
        </table>
      </xsl:when>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>

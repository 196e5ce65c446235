<?xml version="1.0"?>
<!-- The body of one run report page from a report document (<root> with ExecInfo and the
     translator's fragments). REPORT_TYPE names the page: 'main', 'detailed', 'script' or an object
     kind; elements a page does not render are copied through unchanged. -->
<xsl:stylesheet version="1.0" id="Reporting.xslt" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" omit-xml-declaration="yes" indent="no"/>

  <xsl:param name="REPORT_TYPE" select="''"/>
  <xsl:param name="SCRIPT_NAME" select="''"/>
  <xsl:param name="DETAIL_REPORT" select="'0'"/>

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
            <xsl:variable name="url" select="$patterns/Object[@name = $name][@url][1]/@url"/>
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

  <!-- Identifiers the conversion changed, on the detailed page -->
  <xsl:template match="IdentifierNames">
    <xsl:choose>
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
          <xsl:if test="$type = 'Column' and $unmatched">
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

  <!-- Conversion findings -->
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
    <xsl:if test="$REPORT_TYPE = 'detailed' and $reports[@PatReportWarning]">
      <xsl:call-template name="TableHeader"><xsl:with-param name="title" select="'Warnings Summary'"/></xsl:call-template>
      <table border="2" borderColor="midnightblue" width="100%" frame="box">
        <tr><xsl:call-template name="HeaderRow"><xsl:with-param name="captions" select="'Object Name|Reason|'"/></xsl:call-template></tr>
        <xsl:for-each select="$reports[@PatReportWarning]"><tr><td><xsl:value-of select="ancestor::Object[1]/@name"/></td><td><xsl:value-of select="@PatReportWarning"/></td></tr></xsl:for-each>
      </table>
      <span>Total: <xsl:value-of select="count($reports[@PatReportWarning])"/> Warning(s)</span>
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
            <td><xsl:choose><xsl:when test="starts-with($name, '##DynError##') or starts-with($name, '##DynWarning##')">Warning</xsl:when><xsl:otherwise>Info</xsl:otherwise></xsl:choose></td>
            <td><xsl:choose>
              <xsl:when test="starts-with($name, '##CartInfo##')">Possible Cartesian Product</xsl:when>
              <xsl:when test="starts-with($name, '##DynError##')">Dynamic SQL not converted</xsl:when>
              <xsl:when test="starts-with($name, '##DynWarning##')">Dynamic SQL not changed</xsl:when>
              <xsl:when test="starts-with($name, '##DInfo##')">Contains Dynamic SQL</xsl:when>
            </xsl:choose></td></tr>
        </xsl:for-each>
      </table>
    </xsl:if>
    <xsl:variable name="plain" select="$reports[@PatReportSrc or @PatReportError or @PatReportCnt or @PatReport]"/>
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
</xsl:stylesheet>

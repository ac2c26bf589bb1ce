<?xml version="1.0" encoding="UTF-8"?>
<!-- Made by tools/artbuild from the art sources; change them and rebuild. -->
<tileset version="1.8" tiledversion="1.8.2" name="collision" tilewidth="16" tileheight="16" tilecount="512" columns="16">
 <image source="_tsedit.bmp" trans="000000" width="256" height="512"/>
 <tile id="0" type="solid"/>
 <tile id="1" type="solid_water"/>
 <tile id="2" type="solid_rock"/>
 <tile id="3" type="solid_tree"/>
 <tile id="4" type="solid_house"/>
 <tile id="5" type="solid_fence"/>
 <tile id="6" type="solid_7"/>
 <tile id="7" type="solid_8"/>
 <tile id="8" type="solid_9"/>
 <tile id="9" type="solid_10"/>
 <tile id="10" type="solid_11"/>
 <tile id="11" type="solid_12"/>
 <tile id="12" type="solid_13"/>
 <tile id="13" type="solid_14"/>
 <tile id="14" type="solid_15"/>
 <tile id="15" type="solid_16"/>
 <tile id="16" type="open"/>
 <tile id="17" type="open_path"/>
 <tile id="18" type="open_tallgrass"/>
 <tile id="19" type="open_bridge"/>
 <tile id="20" type="open_floor"/>
 <tile id="21" type="open_22"/>
 <tile id="22" type="open_23"/>
 <tile id="23" type="open_24"/>
 <tile id="24" type="open_25"/>
 <tile id="25" type="open_26"/>
 <tile id="26" type="open_27"/>
 <tile id="27" type="open_28"/>
 <tile id="28" type="solid_29"/>
</tileset>

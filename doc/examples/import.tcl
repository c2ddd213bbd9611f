::vx::canvas .c -width 320 -height 110 -background white
pack .c
set icons {<svg xmlns="http://www.w3.org/2000/svg" width="300" height="90"
    viewBox="0 0 300 90">
  <style>.face { fill: gold; stroke: #333; stroke-width: 3 }</style>
  <defs>
    <radialGradient id="shine" fx="0.3" fy="0.3">
      <stop offset="0" stop-color="white"/><stop offset="1" stop-color="steelblue"/>
    </radialGradient>
    <symbol id="eye" viewBox="0 0 10 10"><circle cx="5" cy="5" r="5"/></symbol>
  </defs>
  <g id="smiley" transform="translate(45 45)">
    <circle class="face" r="38"/>
    <use href="#eye" x="-18" y="-18" width="10" height="10"/>
    <use href="#eye" x="8" y="-18" width="10" height="10"/>
    <path id="mouth" d="M -20 10 Q 0 30 20 10" fill="none" stroke="#333"
        stroke-width="4" stroke-linecap="round"/>
  </g>
  <circle id="ball" cx="150" cy="45" r="38" fill="url(#shine)"/>
  <g id="star" transform="translate(255 47) scale(1.9)">
    <polygon points="0,-20 6,-6 20,-6 9,4 13,18 0,10 -13,18 -9,4 -20,-6 -6,-6"
        fill="tomato" stroke="darkred" stroke-linejoin="round"/>
  </g>
</svg>}
set g [.c import -data $icons -x 10 -y 10]
# Imported elements keep their ids as tags: restyle and bind by SVG id.
.c itemconfigure mouth -stroke crimson
.c bind ball <Enter> {.c itemconfigure ball -fillopacity 0.6}
.c bind ball <Leave> {.c itemconfigure ball -fillopacity 1}

# The game's layers, over the runtime: rules, screens and content.
set(FACEFOLD_GAME_FOLDERS progress core match_ui menu ads localization presentation content)
list(TRANSFORM FACEFOLD_GAME_FOLDERS PREPEND src/)
ff_layer(facefold_game FOLDERS ${FACEFOLD_GAME_FOLDERS} DEPENDS facefold_platform)

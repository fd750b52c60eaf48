/*
 * Lays out the starting position as static linked lists of the same node types that the search
 * walks. The cells stand row by row in one table, each linked to its right neighbour, and a second
 * table links the rows from top to bottom. Cell (r,c) is entry 9 * r + c, so the -1 at entry 39 is
 * (4,3). Boards made by a move share unchanged nodes with these tables, which therefore have to
 * outlive them.
 */
#include "stonepick/starting_board.h"

namespace stonepick {
namespace {

// Static nodes, built before the program's logic runs and never released.
constinit const CellNode kCells[81] = {
    {0, &kCells[1]},   {1, &kCells[2]},  {1, &kCells[3]},  {0, &kCells[4]},  {0, &kCells[5]},
    {0, &kCells[6]},   {0, &kCells[7]},  {0, &kCells[8]},  {0, nullptr},     {0, &kCells[10]},
    {1, &kCells[11]},  {0, &kCells[12]}, {0, &kCells[13]}, {0, &kCells[14]}, {0, &kCells[15]},
    {0, &kCells[16]},  {0, &kCells[17]}, {0, nullptr},     {0, &kCells[19]}, {0, &kCells[20]},
    {0, &kCells[21]},  {1, &kCells[22]}, {1, &kCells[23]}, {1, &kCells[24]}, {0, &kCells[25]},
    {0, &kCells[26]},  {0, nullptr},     {0, &kCells[28]}, {0, &kCells[29]}, {0, &kCells[30]},
    {0, &kCells[31]},  {0, &kCells[32]}, {0, &kCells[33]}, {0, &kCells[34]}, {0, &kCells[35]},
    {0, nullptr},      {0, &kCells[37]}, {0, &kCells[38]}, {0, &kCells[39]}, {-1, &kCells[40]},
    {-1, &kCells[41]}, {0, &kCells[42]}, {0, &kCells[43]}, {0, &kCells[44]}, {0, nullptr},
    {0, &kCells[46]},  {0, &kCells[47]}, {0, &kCells[48]}, {0, &kCells[49]}, {0, &kCells[50]},
    {0, &kCells[51]},  {0, &kCells[52]}, {0, &kCells[53]}, {0, nullptr},     {0, &kCells[55]},
    {0, &kCells[56]},  {0, &kCells[57]}, {0, &kCells[58]}, {0, &kCells[59]}, {0, &kCells[60]},
    {0, &kCells[61]},  {0, &kCells[62]}, {0, nullptr},     {0, &kCells[64]}, {0, &kCells[65]},
    {0, &kCells[66]},  {0, &kCells[67]}, {0, &kCells[68]}, {0, &kCells[69]}, {0, &kCells[70]},
    {0, &kCells[71]},  {0, nullptr},     {0, &kCells[73]}, {0, &kCells[74]}, {0, &kCells[75]},
    {0, &kCells[76]},  {0, &kCells[77]}, {0, &kCells[78]}, {0, &kCells[79]}, {0, &kCells[80]},
    {0, nullptr},
};

// Each row starts at a multiple of 9, and the entry before the next multiple has a null link.
// Without those nulls a row would run on into the one below it.
constinit const RowNode kRows[9] = {
    {&kCells[0], &kRows[1]},  {&kCells[9], &kRows[2]},  {&kCells[18], &kRows[3]},
    {&kCells[27], &kRows[4]}, {&kCells[36], &kRows[5]}, {&kCells[45], &kRows[6]},
    {&kCells[54], &kRows[7]}, {&kCells[63], &kRows[8]}, {&kCells[72], nullptr},
};

}  // namespace

const Board startingBoard = &kRows[0];

}  // namespace stonepick

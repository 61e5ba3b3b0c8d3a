@echo off
echo VELK Magazin - minta parancsfile

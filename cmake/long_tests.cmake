# The slow tests, as gtest filter patterns (Suite.Name, * and ? allowed), whichever program holds
# them: ctest labels them `long` and gives them TIVRA_LONG_TIMEOUT seconds instead of the run's
# own time-out, so a loaded or two-core machine still finishes them; `ctest -LE long` leaves them
# out. A pattern that matches nothing is harmless.
set(TIVRA_LONG_TESTS
    LiveUpdateEndToEnd.*
    KavropRecovery.KilledAtTheRenamesThatMatter*
    PrintoutMemory.ATwoThousandPageListing*
    *DanfePrinted.*/NineHundredNinetyItems
    CentralSession.AMultiMegabyteAgenda*
    RequestVolume.*
    FollowUpVolume.*
    ListImport.EveryLookUpOfALineIsServedByAnIndex
    StatementImport.EveryLookUpOfALineIsServedByAnIndex
    OrderBatchTest.ASendOverAMembersHistoryIsServedByIndexes
    CentralForms/EveryLegalForm.*
)

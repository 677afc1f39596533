// The coroutine forms the suite writes naturally, each over a real socket wait and many times over.
// GCC 12 miscompiles all four (a use after free in the frame's final suspend); under the sanitizers a
// build with such a compiler fails here instead of crashing in use.
#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "SocketPair.h"
#include "SocketWaiter.h"

namespace {

constexpr int ROUNDS = 200;

// Readable once the peer has written a byte; the byte is consumed so the next round waits again.
QCoro::Task<bool> byteArrives(SocketWaiter &waiter, const SocketPair &pair)
{
    TcpSocket::send(pair.server, "x", 1);
    const WaitResult result = co_await waiter.waitFor(pair.client, SocketEvent::Read, 5000);
    char byte = 0;
    TcpSocket::receive(pair.client, &byte, 1);
    co_return result.is(SocketEvent::Read) && byte == 'x';
}

QCoro::Task<bool> returnsWhatItAwaits(SocketWaiter &waiter, const SocketPair &pair)
{
    co_return co_await byteArrives(waiter, pair);
}

QCoro::Task<int> awaitsInACondition(SocketWaiter &waiter, const SocketPair &pair)
{
    if (co_await byteArrives(waiter, pair))
        co_return 1;
    co_return 0;
}

QCoro::Task<bool> awaitsRightOfAnd(SocketWaiter &waiter, const SocketPair &pair, bool first)
{
    const bool both = first && co_await byteArrives(waiter, pair);
    co_return both;
}

QCoro::Task<QByteArray> lambdaCapturesAParameter(SocketWaiter &waiter, const SocketPair &pair, QByteArray tag)
{
    auto tagged = [tag](bool arrived) { return arrived ? tag + "-arrived" : tag + "-missing"; };
    co_return tagged(co_await byteArrives(waiter, pair));
}

class CoroutineForms : public ::testing::Test {
protected:
    void TearDown() override { m_pair.close(); }
    SocketPair m_pair = SocketPair::make();
    SocketWaiter m_waiter;
};

} // namespace

TEST_F(CoroutineForms, CoReturnOfACoAwait)
{
    for (int round = 0; round < ROUNDS; ++round)
        ASSERT_TRUE(QCoro::waitFor(returnsWhatItAwaits(m_waiter, m_pair))) << "round " << round;
}

TEST_F(CoroutineForms, CoAwaitInAnIfCondition)
{
    for (int round = 0; round < ROUNDS; ++round)
        ASSERT_EQ(QCoro::waitFor(awaitsInACondition(m_waiter, m_pair)), 1) << "round " << round;
}

TEST_F(CoroutineForms, CoAwaitOnTheRightOfAnd)
{
    for (int round = 0; round < ROUNDS; ++round) {
        ASSERT_TRUE(QCoro::waitFor(awaitsRightOfAnd(m_waiter, m_pair, true))) << "round " << round;
        ASSERT_FALSE(QCoro::waitFor(awaitsRightOfAnd(m_waiter, m_pair, false))) << "round " << round;
    }
}

TEST_F(CoroutineForms, LambdaCapturingACoroutineParameter)
{
    for (int round = 0; round < ROUNDS; ++round) {
        const QByteArray tag = "round" + QByteArray::number(round);
        ASSERT_EQ(QCoro::waitFor(lambdaCapturesAParameter(m_waiter, m_pair, tag)), tag + "-arrived");
    }
}
